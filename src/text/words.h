// Lines taken apart and texts quoted in messages, the same way in every
// reader and on every command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Without the blanks and tabs at either end.
std::string_view Trim(std::string_view text);

// Every field between separators, the empty ones too ("a::b" is three, ""
// one): a reader that counts fields then refuses a doubled separator.
std::vector<std::string_view> Split(std::string_view text, char separator);

// The words between runs of blanks and tabs; none of them empty.
std::vector<std::string_view> Words(std::string_view text);

// "\"text\"", whole: for what the user typed.
std::string Quoted(std::string_view text);

// The text of a file quoted in a message: its first 60 characters, "..."
// when there are more, escaped as ShownText does, so that the message is
// one short line whatever the file holds.
std::string Excerpt(std::string_view text);

}  // namespace velmora
