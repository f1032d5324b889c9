#include "Velmora/Shared/GradientView.hpp"

namespace velmora {

void GradientView::setupGradient() {
    gradientLayer = sys::ui::make<sys::ui::GradientLayer>();
    gradientLayer->setColors(colors);
    gradientLayer->setLocations(locations);
    gradientLayer->setStartPoint(startPoint);
    gradientLayer->setEndPoint(endPoint);
    layer()->addSublayer(gradientLayer);
    // The view tree has no mask views: the masking view's layer, placed as the masking view
    // sits in this view, cuts the view to its shape (its path, or its rounded bounds).
    if (maskingView) {
        auto mask = maskingView->layer();
        mask->setFrame(maskingView->frame());
        layer()->setMask(mask);
    }
}

void GradientView::layoutSubviews() {
    View::layoutSubviews();
    if (!maskingView) {
        return;
    }
    if (!gradientLayer) {
        setupGradient();
    }
    gradientLayer->setFrame({{0, 0}, bounds().size});
}

sys::ui::Size GradientView::intrinsicContentSize() const {
    return maskingView ? maskingView->intrinsicContentSize() : sys::ui::Size{0, 0};
}

} // namespace velmora
