/*
 * Turns marked-up text into plain UTF-8 in one pass from left to right. At each position it skips
 * a complete tag, decodes a character reference, or copies one byte. Decoded characters go
 * straight to the output and are not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/PlainText.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

namespace velmora {

namespace {

// Expects a valid code point and does not check it; the table and the range test in
// numericReference provide that. U+2013, for example, takes the three-byte branch and gives E2 80
// 93.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The match is exact and case-sensitive, so "AMP" is unknown and the reference stays as written.
std::optional<char32_t> namedReference(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, char32_t>, 7> names{{
        {"amp", U'&'},
        {"lt", U'<'},
        {"gt", U'>'},
        {"quot", U'"'},
        {"apos", U'\''},
        {"nbsp", U'\u00A0'},
        {"times", U'\u00D7'},
    }};
    for (const auto& [known, character] : names) {
        if (known == name) {
            return character;
        }
    }
    return std::nullopt;
}

std::optional<char32_t> numericReference(std::string_view digits) {
    int base = 10;
    if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // Every digit must be consumed, so "39a" fails, as does a lone "x", whose digits are empty
    // once the prefix is gone. Zero, surrogates, values above 0x10FFFF and numbers that overflow
    // are refused too, since appendUtf8 could not encode them properly or would emit a null
    // character.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(value);
}

// The character of the reference that starts at text[0] == '&' and its length.
std::optional<std::pair<char32_t, std::size_t>> reference(std::string_view text) {
    const auto end = text.find(';');
    // A semicolon further than index 12 does not belong to a reference. The longest plain decimal
    // form, "&#1114111;", has it at index 9.
    if (end == std::string_view::npos || end > 12) {
        return std::nullopt;
    }
    const auto body = text.substr(1, end - 1);
    const auto character = !body.empty() && body.front() == '#' ? numericReference(body.substr(1))
                                                                : namedReference(body);
    if (!character) {
        return std::nullopt;
    }
    // The length includes both the ampersand and the semicolon: for "&amp;" end is 4 and the
    // length 5.
    return std::pair{*character, end + 1};
}

bool opensTag(std::string_view text) {
    // In "a < 5" the next character is a space, so the sign is kept as text. The cast matters
    // because isalpha is undefined for negative char values.
    return text.size() > 1 &&
           (std::isalpha(static_cast<unsigned char>(text[1])) || text[1] == '/' || text[1] == '!');
}

} // namespace

std::string plainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto rest = text.substr(i);
        if (rest.front() == '<' && opensTag(rest)) {
            const auto close = rest.find('>');
            // Without a closing bracket the "<" falls through and is copied like any other
            // character.
            if (close != std::string_view::npos) {
                i += close + 1;
                continue;
            }
        }
        if (rest.front() == '&') {
            if (const auto decoded = reference(rest)) {
                appendUtf8(out, decoded->first);
                i += decoded->second;
                continue;
            }
        }
        // Copying single bytes keeps multi-byte UTF-8 intact, as none of its bytes can equal "<"
        // or "&".
        out += rest.front();
        ++i;
    }
    return out;
}

} // namespace velmora
