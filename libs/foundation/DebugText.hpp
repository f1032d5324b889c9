// Texts shown the way the platform's debug text shows a string.
#pragma once

#include <string>
#include <string_view>

namespace tamblin {

// The text between double quotes. NUL, tab, line feed, carriage return, double quote, apostrophe
// and backslash are written as \0, \t, \n, \r, \", \' and \\; every other control character
// (U+0001 to U+001F and U+007F) as \u{X}, X its code in upper-case hexadecimal without leading
// zeros. All other characters stay as they are.
std::string debugQuoted(std::string_view text);

} // namespace tamblin
