// Splitting, replacing and trimming of UTF-8 texts, shared by the solving engine's rewriters.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::text {

// A letter of the Latin alphabet without marks, either case.
inline bool isAsciiLetter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Cuts the text at every occurrence of the separator: n occurrences give n + 1 parts, empty
// parts included; a text without the separator is one part.
std::vector<std::string> split(std::string_view text, std::string_view separator);
// The parts `split` gives, handed to `visit` one at a time as pieces of the text.
void forEachPart(std::string_view text, std::string_view separator,
                 const std::function<void(std::string_view)>& visit);

// The number of parts `split` would give, without making them.
std::size_t partCount(std::string_view text, std::string_view separator);

// Replaces every occurrence, left to right and without overlaps. An empty target changes nothing.
std::string replacingAll(std::string_view text, std::string_view target,
                         std::string_view replacement);

inline std::string removingAll(std::string_view text, std::string_view target) {
    return replacingAll(text, target, "");
}

// True when some kind of bracket ("{}", "[]", "()") opens more often than it closes; a closing
// bracket before its opening one counts against it.
bool hasUnclosedBracket(std::string_view text);

// The number of bytes of the UTF-8 character that starts at `position` (1 for a malformed byte).
std::size_t characterLength(std::string_view text, std::size_t position);

// Blank characters are the horizontal white space: tab and the Unicode space separators; line
// feeds are not blank.

// The text without blank characters at either end.
std::string trimmingBlanks(std::string_view text);

// The number of bytes of the blank characters that start or end the text; only those are read.
std::size_t leadingBlankLength(std::string_view text);
std::size_t trailingBlankLength(std::string_view text);

// Cuts the text at every blank character, handing the words to `visit` one at a time as pieces
// of the text; neighbouring blanks give empty words.
void forEachWordBetweenBlanks(std::string_view text,
                              const std::function<void(std::string_view)>& visit);

// True when the text holds at least `minimumLength` characters and all of them are letters of
// any script.
bool isLetterWord(std::string_view text, std::size_t minimumLength);

} // namespace velmora::text
