// A capsule button drawn by its gradient layer: the corner radius is half the height it has at
// its first layout, and the gradient runs in one of eight directions.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/GradientLayer.hpp"

#include <optional>
#include <vector>

namespace velmora {

class UIGradientButton : public sys::ui::Button {
public:
    enum class Direction {
        leftToRight,
        rightToLeft,
        topToBottom,
        bottomToTop,
        topLeftToBottomRight,
        bottomRightToTopLeft,
        topRightToBottomLeft,
        bottomLeftToTopRight,
    };
    struct Line {
        sys::ui::Point start;
        sys::ui::Point end;
    };
    // Start and end point of a direction, in unit coordinates of the layer.
    static Line line(Direction direction);

    using sys::ui::Button::Button;

    void layoutSubviews() override;
    void applyGradient(Direction direction, std::vector<sys::ui::Color> colors,
                       std::vector<double> locations);
    // Half the bounds height at the first use; the same afterwards.
    double buttonCornerRadius();
    // Fixes the corner radius, in place of half the height, from the next layout on.
    void setButtonCornerRadius(double radius);
    sys::ui::GradientLayer& gradientLayer() const {
        return static_cast<sys::ui::GradientLayer&>(*layer());
    }

protected:
    std::shared_ptr<sys::ui::Layer> makeLayer() const override;

private:
    std::optional<double> buttonCornerRadius_;
};

} // namespace velmora
