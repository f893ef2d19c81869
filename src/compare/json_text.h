// JSON string literals. Whatever a file name or a line of an output holds,
// the literal is valid JSON in valid UTF-8: control characters are escaped,
// and bytes that are not UTF-8 become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace velmora::compare {

std::string JsonString(std::string_view text);

}  // namespace velmora::compare
