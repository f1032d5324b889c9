/*
 * Answers link lookups and shrink-to-fit using only `characterIndex` and `measure`, which a
 * concrete engine supplies, with `scaledText` making the enlarged or reduced copies that get
 * measured.
 */
#include "system/ui/graphics/TextEngine.hpp"

#include <algorithm>

namespace sys::ui {

std::optional<std::string> TextEngine::linkAt(const AttributedString& text, const Font& font,
                                              const TextContainer& container, Point point) const {
    const auto index = characterIndex(text, font, container, point);
    if (!index) {
        return std::nullopt;
    }
    const auto attributes = text.attributesAt(*index);
    return attributes ? attributes->link : std::nullopt;
}

double TextEngine::fittingScale(const AttributedString& text, const Font& font, double width,
                                double minimumScale) const {
    const auto fits = [&](double factor) {
        return measure(scaledText(text, font, factor), font.withSize(font.pointSize() * factor), 0,
                       1)
                   .width <= width + 1e-6;
    };
    // A minimum of 0 is raised to 0.01, so no font is tried at size zero.
    minimumScale = std::clamp(minimumScale, 0.01, 1.0);
    if (fits(1)) {
        return 1;
    }
    if (!fits(minimumScale)) {
        return minimumScale;
    }
    // Here `low` fits and `high` does not, and each step keeps it so; returning `low` therefore
    // stays within the width. From 0.5 the gap falls below 0.01 after six halvings.
    double low = minimumScale;
    double high = 1;
    while (high - low > 0.01) {
        const double middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

AttributedString scaledText(const AttributedString& text, const Font& font, double factor) {
    AttributedString scaled = text;
    scaled.modifyAttributes(0, text.length(), [&](TextAttributes& attributes) {
        // Runs without a font get the scaled base font written in.
        const Font& own = attributes.font ? *attributes.font : font;
        attributes.font = own.withSize(own.pointSize() * factor);
    });
    return scaled;
}

} // namespace sys::ui
