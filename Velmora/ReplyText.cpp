#include "Velmora/ReplyText.hpp"

#include "system/foundation/Unicode.hpp"

#include <string_view>

namespace velmora {

std::string displayedText(std::string text, std::size_t maximumBytes) {
    if (text.size() <= maximumBytes) {
        return text;
    }
    // The bytes that fit and the first few past them: the last boundary found before the end of
    // that stretch ends a whole character.
    constexpr std::size_t lookAhead = 4;
    const auto boundaries = sys::unicode::characterBoundaries(
        std::string_view(text).substr(0, maximumBytes + lookAhead));
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 1 < boundaries.size() && boundaries[i] <= maximumBytes; ++i) {
        kept = boundaries[i];
    }
    text.resize(kept);
    return text;
}

} // namespace velmora
