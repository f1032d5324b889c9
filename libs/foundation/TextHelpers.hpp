// Text conveniences: random texts, access to characters (grapheme clusters) and substrings by
// integer offsets, and conversion between breaking and non-breaking spaces.
#pragma once

#include "libs/foundation/Ranges.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamblin {

// True when the whole text is an e-mail address by the pattern
// [A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64} (case-sensitive).
bool isValidEmail(std::string_view text);

// Each of the count characters drawn uniformly and independently from the alphabet's characters
// with the system random source. A positive count needs a non-empty alphabet.
std::string random(std::int64_t count, std::string_view from);
std::string randomDigits(std::int64_t count);

// Offsets count characters; a negative offset counts back from the end (-1 is the last).
// The unchecked forms stop the program for an offset or range outside the text.
std::string character(std::string_view text, std::int64_t at);
std::optional<std::string> safeCharacter(std::string_view text, std::int64_t at);

std::string substring(std::string_view text, Range<std::int64_t> range);
std::string substring(std::string_view text, ClosedRange<std::int64_t> range);
std::string substring(std::string_view text, PartialRangeFrom<std::int64_t> range);
std::string substring(std::string_view text, PartialRangeThrough<std::int64_t> range);
std::string substring(std::string_view text, PartialRangeUpTo<std::int64_t> range);

// Absent when a bound lies outside the text (a range from the end of the text is absent too).
std::optional<std::string> safeSubstring(std::string_view text, Range<std::int64_t> range);
std::optional<std::string> safeSubstring(std::string_view text, ClosedRange<std::int64_t> range);
std::optional<std::string> safeSubstring(std::string_view text,
                                         PartialRangeFrom<std::int64_t> range);
std::optional<std::string> safeSubstring(std::string_view text,
                                         PartialRangeThrough<std::int64_t> range);
std::optional<std::string> safeSubstring(std::string_view text,
                                         PartialRangeUpTo<std::int64_t> range);

// Every U+0020 replaced by U+00A0, and the reverse.
std::string withNonBreakingSpaces(std::string_view text);
std::string withBreakingSpaces(std::string_view text);

bool isNilOrEmpty(const std::optional<std::string>& text);

} // namespace tamblin
