// Text from outside the program (a file's lines, a file name, an argument)
// as it may be printed on a terminal or in an error line: a received file
// must not be able to move the cursor, retitle the window or split one
// error line into two.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// The length of the well-formed UTF-8 sequence at text[i], 0 where there is
// none (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate, a code point above U+10FFFF, a byte never in UTF-8).
size_t Utf8SequenceLength(std::string_view text, size_t i);

// `text` with every byte that is not printable written as \xHH (two
// uppercase hexadecimal digits): the C0 controls (TAB, CR and LF among
// them), DEL, the C1 controls U+0080 to U+009F (each of their two bytes;
// U+009B is a terminal's one-character CSI) and every byte that is not part
// of well-formed UTF-8. Printable ASCII and well-formed UTF-8 ("é") are shown
// as they are.
//
// A backslash is printable and is shown as it is, not as "\\": Windows paths
// are full of backslashes (a "build\x64-all" folder among them), and every
// ordinary name must print as the user typed it. So a name that holds the
// four characters \x1B looks like one that holds ESC: the text is for
// reading, not for decoding back. It also makes the escaping idempotent
// (shown text shows as itself), so a message escaped where it is composed
// may be escaped again where it is printed without changing.
std::string ShownText(std::string_view text);

}  // namespace velmora
