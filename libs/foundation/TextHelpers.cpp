/*
 * Checks, draws, cuts and converts text by user-visible characters instead of bytes. The offset
 * functions first build a Characters index, which maps character offsets to byte offsets, then
 * test the bounds and slice. The safe forms return an absent value for bad bounds, and the
 * unchecked forms wrap them and stop the program instead. Each call builds its index anew, so a
 * loop over offsets scans the text again every time.
 */
#include "libs/foundation/TextHelpers.hpp"

#include "system/foundation/RegularExpression.hpp"
#include "system/foundation/Unicode.hpp"
#include "system/runtime/Fatal.hpp"

#include <random>

namespace tamblin {
namespace {

// Character i of the text spans [boundaries[i], boundaries[i + 1]).
struct Characters {
    // Keeps only a view, so the text passed in must outlive this object.
    explicit Characters(std::string_view text)
        : text(text)
        , boundaries(sys::unicode::characterBoundaries(text)) {}

    // Boundaries enclose the characters, so there is one more of them than characters: four
    // boundaries mean three characters.
    std::int64_t count() const { return static_cast<std::int64_t>(boundaries.size()) - 1; }

    // Characters first up to, not including, last; both within 0...count.
    std::string slice(std::int64_t first, std::int64_t last) const {
        // Bounds are not checked here, so callers must do it first. Equal bounds give an empty
        // text.
        const std::size_t begin = boundaries[static_cast<std::size_t>(first)];
        const std::size_t end = boundaries[static_cast<std::size_t>(last)];
        return std::string(text.substr(begin, end - begin));
    }

    std::string_view text;
    std::vector<std::size_t> boundaries;
};

// Searches on from the end of each match in the source, so inserted text is never searched again.
// The searched text must not be empty: it would match at the same place forever.
std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, start)) {
        result.append(text.substr(start, found - start)).append(to);
        start = found + from.size();
    }
    // Adds what follows the last match, or the whole text when there was none.
    return result.append(text.substr(start));
}

template <class Result>
Result required(const std::optional<Result>& value) {
    if (!value) {
        sys::fatal("Text offset or range is outside the text");
    }
    return *value;
}

} // namespace

bool isValidEmail(std::string_view text) {
    // Anchored at both ends of the text, so the whole text must match.
    static const sys::RegularExpression pattern = *sys::RegularExpression::compile(
        R"(\A(?:[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64})\z)");
    return pattern.firstMatch(text).has_value();
}

std::string random(std::int64_t count, std::string_view from) {
    // Tested before the alphabet, so a count of zero or less gives an empty text even with an
    // empty alphabet.
    if (count <= 0) {
        return {};
    }
    const Characters alphabet(from);
    if (alphabet.count() == 0) {
        sys::fatal("A random text needs a non-empty alphabet");
    }
    std::random_device source;
    // Both limits are inclusive, hence the minus one; ten characters give indexes 0 to 9.
    std::uniform_int_distribution<std::int64_t> index(0, alphabet.count() - 1);
    std::string text;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t drawn = index(source);
        // One drawn character may add several bytes, so the result's size can exceed count.
        text += alphabet.slice(drawn, drawn + 1);
    }
    return text;
}

std::string randomDigits(std::int64_t count) {
    return random(count, "0123456789");
}

std::optional<std::string> safeCharacter(std::string_view text, std::int64_t at) {
    const Characters characters(text);
    const std::int64_t n = characters.count();
    // With five characters, -5 to 4 are accepted; -1 then becomes index 4 and -5 becomes 0.
    if (at < -n || at >= n) {
        return std::nullopt;
    }
    const std::int64_t index = at < 0 ? n + at : at;
    return characters.slice(index, index + 1);
}

std::string character(std::string_view text, std::int64_t at) {
    return required(safeCharacter(text, at));
}

std::optional<std::string> safeSubstring(std::string_view text, Range<std::int64_t> range) {
    const Characters characters(text);
    // The upper bound is excluded, so it may equal the count: in five characters, 2 to 5 gives the
    // last three and 5 to 5 an empty text.
    if (range.lower < 0 || range.upper > characters.count() || range.lower > range.upper) {
        return std::nullopt;
    }
    return characters.slice(range.lower, range.upper);
}

std::optional<std::string> safeSubstring(std::string_view text, ClosedRange<std::int64_t> range) {
    const Characters characters(text);
    // The upper bound is itself included, so it must be below the count; this also keeps the + 1
    // below within the text.
    if (range.lower < 0 || range.upper >= characters.count() || range.lower > range.upper) {
        return std::nullopt;
    }
    return characters.slice(range.lower, range.upper + 1);
}

std::optional<std::string> safeSubstring(std::string_view text,
                                         PartialRangeFrom<std::int64_t> range) {
    const Characters characters(text);
    // A lower bound equal to the count is refused, so an empty text has no valid start, not even
    // 0.
    if (range.lower < 0 || range.lower >= characters.count()) {
        return std::nullopt;
    }
    return characters.slice(range.lower, characters.count());
}

std::optional<std::string> safeSubstring(std::string_view text,
                                         PartialRangeThrough<std::int64_t> range) {
    const Characters characters(text);
    if (range.upper < 0 || range.upper >= characters.count()) {
        return std::nullopt;
    }
    return characters.slice(0, range.upper + 1);
}

std::optional<std::string> safeSubstring(std::string_view text,
                                         PartialRangeUpTo<std::int64_t> range) {
    const Characters characters(text);
    // An upper bound of 0 is valid and gives an empty text, even from an empty one.
    if (range.upper < 0 || range.upper > characters.count()) {
        return std::nullopt;
    }
    return characters.slice(0, range.upper);
}

std::string substring(std::string_view text, Range<std::int64_t> range) {
    return required(safeSubstring(text, range));
}

std::string substring(std::string_view text, ClosedRange<std::int64_t> range) {
    return required(safeSubstring(text, range));
}

// From the end of the text is an empty text here, unlike the checked form.
std::string substring(std::string_view text, PartialRangeFrom<std::int64_t> range) {
    const Characters characters(text);
    // With five characters, 5 gives an empty text here, while 6 goes on to the checked form and
    // stops the program.
    if (range.lower == characters.count()) {
        return {};
    }
    return required(safeSubstring(text, range));
}

std::string substring(std::string_view text, PartialRangeThrough<std::int64_t> range) {
    return required(safeSubstring(text, range));
}

std::string substring(std::string_view text, PartialRangeUpTo<std::int64_t> range) {
    return required(safeSubstring(text, range));
}

std::string withNonBreakingSpaces(std::string_view text) {
    return replaced(text, " ", "\u00A0");
}

std::string withBreakingSpaces(std::string_view text) {
    return replaced(text, "\u00A0", " ");
}

bool isNilOrEmpty(const std::optional<std::string>& text) {
    return !text || text->empty();
}

} // namespace tamblin
