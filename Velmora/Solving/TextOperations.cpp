/*
 * Works on UTF-8 text by byte offsets: cuts it at separators, replaces, counts brackets, and
 * measures blanks and letters. The separator functions compare bytes, while the blank and letter
 * functions decode code points through `sys::unicode` and move on by the offsets it reports. No
 * state is kept between calls. Pieces handed to a visitor point into the caller's text and live no
 * longer than it does; functions returning `std::string` give copies.
 */
#include "Velmora/Solving/TextOperations.hpp"

#include "system/foundation/Unicode.hpp"

#include <algorithm>

namespace velmora::text {

namespace {

// Calls `visit(character, start, end)` for each code point of the text; malformed bytes come as
// a negative character.
template <typename Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
    // The loop has no step of its own: it ends because every decoded character, malformed bytes
    // included, covers at least one byte.
    for (std::size_t offset = 0; offset < text.size();) {
        const auto character = sys::unicode::codePointAt(text, offset);
        visit(character.value, character.start, character.end);
        offset = character.end;
    }
}

} // namespace

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    forEachPart(text, separator, [&](std::string_view part) { parts.emplace_back(part); });
    return parts;
}

void forEachPart(std::string_view text, std::string_view separator,
                 const std::function<void(std::string_view)>& visit) {
    // An empty separator would be found at `start` again and again without moving it, so the loop
    // below would never end.
    if (separator.empty()) {
        visit(text);
        return;
    }
    std::size_t start = 0;
    for (std::size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, start)) {
        visit(text.substr(start, found - start));
        start = found + separator.size();
    }
    // The rest after the last separator is a part even when empty: "a,b," cut at "," gives "a",
    // "b" and "".
    visit(text.substr(start));
}

std::size_t partCount(std::string_view text, std::string_view separator) {
    if (separator.empty()) {
        return 1;
    }
    // Counts the part after the last separator in advance, so ",," cut at "," gives 3.
    std::size_t parts = 1;
    for (std::size_t found = text.find(separator); found != std::string_view::npos;
         found = text.find(separator, found + separator.size())) {
        ++parts;
    }
    return parts;
}

std::string replacingAll(std::string_view text, std::string_view target,
                         std::string_view replacement) {
    if (target.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(target); found != std::string_view::npos;
         found = text.find(target, start)) {
        result.append(text.substr(start, found - start));
        result.append(replacement);
        // The search goes on behind the match in the source, so inserted text is never searched:
        // "a" replaced by "aa" turns "aba" into "aabaa".
        start = found + target.size();
    }
    result.append(text.substr(start));
    return result;
}

bool hasUnclosedBracket(std::string_view text) {
    long braces = 0;
    long squares = 0;
    long parens = 0;
    for (const char character : text) {
        switch (character) {
        case '{':
            ++braces;
            break;
        case '}':
            --braces;
            break;
        case '[':
            ++squares;
            break;
        case ']':
            --squares;
            break;
        case '(':
            ++parens;
            break;
        case ')':
            --parens;
            break;
        default:
            break;
        }
    }
    // Each kind is judged alone, so a surplus closer of one kind cannot hide an open one of
    // another: "(]" is true, while ")(" sums to 0 and is false.
    return braces > 0 || squares > 0 || parens > 0;
}

std::size_t characterLength(std::string_view text, std::size_t position) {
    return sys::unicode::codePointAt(text, position).end - position;
}

std::size_t leadingBlankLength(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size()) {
        const auto character = sys::unicode::codePointAt(text, end);
        if (!sys::unicode::isBlank(character.value)) {
            break;
        }
        end = character.end;
    }
    return end;
}

std::size_t trailingBlankLength(std::string_view text) {
    std::size_t start = text.size();
    while (start > 0) {
        const auto character = sys::unicode::codePointBefore(text, start);
        if (!sys::unicode::isBlank(character.value)) {
            break;
        }
        start = character.start;
    }
    return text.size() - start;
}

std::string trimmingBlanks(std::string_view text) {
    text.remove_prefix(leadingBlankLength(text));
    // Measured after the prefix is gone: three spaces are then already empty and 0 bytes are
    // removed here, where lengths both taken from the full text would remove 6 of 3.
    text.remove_suffix(trailingBlankLength(text));
    return std::string(text);
}

void forEachWordBetweenBlanks(std::string_view text,
                              const std::function<void(std::string_view)>& visit) {
    std::size_t wordStart = 0;
    forEachCodePoint(text, [&](std::int32_t character, std::size_t start, std::size_t end) {
        if (sys::unicode::isBlank(character)) {
            visit(text.substr(wordStart, start - wordStart));
            wordStart = end;
        }
    });
    // The last word has no blank after it to report it; an empty text therefore still gives one
    // empty word.
    visit(text.substr(wordStart));
}

bool isLetterWord(std::string_view text, std::size_t minimumLength) {
    std::size_t count = 0;
    // Stays true for an empty text, which passes only with a minimum of 0.
    bool allLetters = true;
    forEachCodePoint(text, [&](std::int32_t character, std::size_t, std::size_t) {
        ++count;
        allLetters = allLetters && sys::unicode::isLetter(character);
    });
    return allLetters && count >= minimumLength;
}

} // namespace velmora::text
