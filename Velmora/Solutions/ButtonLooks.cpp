/*
 * Gives buttons their state backgrounds from three shared one-pixel pictures.
 */
#include "Velmora/Solutions/ButtonLooks.hpp"

#include <array>
#include <cmath>
#include <cstdint>

namespace velmora {

using namespace sys::ui;

namespace {

std::shared_ptr<const Image> greenPixel(double alpha) {
    const std::array<std::uint8_t, 4> rgba{0, 210, 116,
                                           static_cast<std::uint8_t>(std::lround(alpha * 255))};
    return std::make_shared<const Image>(Size{1, 1}, 1, ImageOrientation::up,
                                         std::span<const std::uint8_t>(rgba));
}

} // namespace

void applyStateBackgrounds(Button& button) {
    // Function statics: the first call makes the pictures and later calls reuse them.
    static const auto normal = greenPixel(1);
    static const auto highlighted = greenPixel(0.6);
    static const auto disabled = greenPixel(0.3);
    button.setBackgroundImage(normal, normalState);
    button.setBackgroundImage(highlighted, highlightedState);
    button.setBackgroundImage(disabled, disabledState);
}

} // namespace velmora
