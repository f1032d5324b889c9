/*
 * Computes lengths, rectangles and sizes without keeping any state. Rounding to pixels runs
 * through one grid function fed with the main screen's scale, and the forms that change their
 * argument call the forms that return a value, so both give the same result.
 */
#include "libs/foundation/GeometryHelpers.hpp"

#include "libs/foundation/MainThread.hpp"
#include "system/foundation/NumberDescription.hpp"
#include "system/ui/Screen.hpp"

#include <algorithm>

namespace tamblin {

namespace {

double mainScreenScale() {
    return performOnMainThread([] { return sys::ui::Screen::main().scale(); });
}

double roundedToGrid(double length, double scale, sys::RoundingRule rule) {
    // At scale 2, a length of 10.3 is 20.6 pixels; rounded to the nearest that is 21, which gives
    // 10.5.
    return sys::rounded(length * scale, rule) / scale;
}

} // namespace

double pixelRounded(double length, sys::RoundingRule rule) {
    return roundedToGrid(length, mainScreenScale(), rule);
}

void pixelRound(double& length, sys::RoundingRule rule) {
    length = pixelRounded(length, rule);
}

sys::ui::Rect pixelRounded(const sys::ui::Rect& rect, sys::RoundingRule rule) {
    // Read once, so the four values share one scale and a call from another thread waits for the
    // main thread a single time.
    const double scale = mainScreenScale();
    return sys::ui::Rect{
        {roundedToGrid(rect.origin.x, scale, rule), roundedToGrid(rect.origin.y, scale, rule)},
        {roundedToGrid(rect.size.width, scale, rule), roundedToGrid(rect.size.height, scale, rule)},
    };
}

void pixelRound(sys::ui::Rect& rect, sys::RoundingRule rule) {
    rect = pixelRounded(rect, rule);
}

sys::ui::Point center(const sys::ui::Rect& rect) {
    return {rect.midX(), rect.midY()};
}

double right(const sys::ui::Rect& rect) {
    return rect.origin.x + rect.size.width;
}

double bottom(const sys::ui::Rect& rect) {
    return rect.origin.y + rect.size.height;
}

sys::ui::Rect insetBy(const sys::ui::Rect& rect, double relativeDx, double relativeDy) {
    // Both insets use the shorter side: for a 200 by 100 rectangle, fractions of 0.1 and 0.1 give
    // 10 and 10, not 20 and 10.
    const double side = std::min(rect.width(), rect.height());
    return rect.insetBy(side * relativeDx, side * relativeDy);
}

sys::ui::Rect makeRect(sys::ui::Size size, sys::ui::Point center) {
    // A size of 40 by 20 around (100, 50) gets the origin (80, 40).
    return sys::ui::Rect{{center.x - size.width * 0.5, center.y - size.height * 0.5}, size};
}

sys::ui::Size scaled(sys::ui::Size size, std::optional<double> by) {
    const double scale = by.value_or(sys::ui::Screen::main().scale());
    return {size.width * scale, size.height * scale};
}

sys::ui::Size squareSize(double length) {
    return {length, length};
}

std::string description(sys::ui::Size size) {
    return sys::description(size.width) + "x" + sys::description(size.height);
}

} // namespace tamblin
