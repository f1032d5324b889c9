// The look the platform's alerts, action sheets and share sheet share: the card's colour, the
// hairlines between its parts, its text's colour, the margin around the cards.
#pragma once

#include "system/ui/geometry/Color.hpp"

namespace sys::ui::sheetstyle {

inline constexpr double margin = 8;
inline constexpr double hairline = 0.5;
inline constexpr double cornerRadius = 14;

inline Color cardColor() {
    return Color::dynamic(Color::sRGB(0.97, 0.97, 0.97, 1), Color::sRGB(0.17, 0.17, 0.18, 1));
}

inline Color hairlineColor() {
    return Color::dynamic(Color::sRGB(0.8, 0.8, 0.82, 1), Color::sRGB(0.33, 0.33, 0.35, 1));
}

inline Color labelColor() {
    return Color::dynamic(Color::black(), Color::white());
}

} // namespace sys::ui::sheetstyle
