/*
 * Draws the button's background through a gradient layer that serves as the view's own layer.
 * `applyGradient` turns a direction into start and end points, while each layout pass applies the
 * corner radius.
 */
#include "Velmora/Shared/UIGradientButton.hpp"

namespace velmora {

UIGradientButton::Line UIGradientButton::line(Direction direction) {
    switch (direction) {
    case Direction::leftToRight:
        return {{0, 0.5}, {1, 0.5}};
    case Direction::rightToLeft:
        return {{1, 0.5}, {0, 0.5}};
    case Direction::topToBottom:
        return {{0.5, 0}, {0.5, 1}};
    case Direction::bottomToTop:
        return {{0.5, 1}, {0.5, 0}};
    case Direction::topLeftToBottomRight:
        return {{0, 0}, {1, 1}};
    case Direction::bottomRightToTopLeft:
        return {{1, 1}, {0, 0}};
    case Direction::topRightToBottomLeft:
        return {{1, 0}, {0, 1}};
    case Direction::bottomLeftToTopRight:
        return {{0, 1}, {1, 0}};
    }
    // Reached only by a value outside the enumeration, which is treated as left to right.
    return {{0, 0.5}, {1, 0.5}};
}

// `gradientLayer` casts the view's layer without a check, so this must keep returning a gradient
// layer.
std::shared_ptr<sys::ui::Layer> UIGradientButton::makeLayer() const {
    return sys::ui::make<sys::ui::GradientLayer>();
}

double UIGradientButton::buttonCornerRadius() {
    // The first call fixes the radius: a height of 50 gives 25, kept even if the button later
    // grows, until `setButtonCornerRadius` replaces it.
    if (!buttonCornerRadius_) {
        buttonCornerRadius_ = bounds().size.height / 2;
    }
    return *buttonCornerRadius_;
}

void UIGradientButton::setButtonCornerRadius(double radius) {
    buttonCornerRadius_ = radius;
    setNeedsLayout();
}

void UIGradientButton::layoutSubviews() {
    sys::ui::Button::layoutSubviews();
    layer()->setCornerRadius(buttonCornerRadius());
}

void UIGradientButton::applyGradient(Direction direction, std::vector<sys::ui::Color> colors,
                                     std::vector<double> locations) {
    const Line points = line(direction);
    auto& gradient = gradientLayer();
    gradient.setColors(std::move(colors));
    gradient.setStartPoint(points.start);
    gradient.setEndPoint(points.end);
    gradient.setLocations(std::move(locations));
}

} // namespace velmora
