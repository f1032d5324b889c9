#include "libs/foundation/RegularExpressionHelpers.hpp"

#include <cstddef>

namespace tamblin {
namespace {

// UTF-16 code units of a UTF-8 text: one per character, two for characters outside the basic
// plane (four-byte sequences).
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

} // namespace

std::optional<sys::RegularExpression::Match> wholeMatch(const sys::RegularExpression& expression,
                                                        std::string_view text) {
    const std::size_t length = utf16Length(text);
    for (auto& match : expression.matches(text)) {
        const auto& overall = match.captures.front();
        if (overall && overall->location == 0 && overall->length == length) {
            return std::move(match);
        }
    }
    return std::nullopt;
}

} // namespace tamblin
