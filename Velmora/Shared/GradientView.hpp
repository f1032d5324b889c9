// A gradient seen through a masking view: the gradient layer covers the view and the masking
// view's shape limits what shows. Without a masking view nothing is drawn.
#pragma once

#include "system/ui/GradientLayer.hpp"
#include "system/ui/View.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class GradientView : public sys::ui::View {
public:
    using sys::ui::View::View;

    // Makes the gradient layer from the fields, adds it and masks the view with the masking
    // view's layer. The layer is made once; later changes of the fields do not rebuild it.
    virtual void setupGradient();
    // With a masking view: builds the gradient when there is none, then sizes it to the bounds.
    void layoutSubviews() override;
    // The masking view's, or zero without one.
    sys::ui::Size intrinsicContentSize() const override;

    std::shared_ptr<sys::ui::GradientLayer> gradientLayer;
    std::shared_ptr<sys::ui::View> maskingView;
    std::optional<std::vector<sys::ui::Color>> colors;
    std::optional<std::vector<double>> locations;
    sys::ui::Point startPoint{0, 0.5};
    sys::ui::Point endPoint{1, 0.5};
};

} // namespace velmora
