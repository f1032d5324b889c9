/*
 * Makes the gradient the view's own layer, so it follows the view's size without layout code.
 */
#include "Velmora/Solutions/HeaderFooterGradientView.hpp"

#include "system/ui/GradientLayer.hpp"

namespace velmora {

using namespace sys::ui;

std::shared_ptr<Layer> HeaderFooterGradientView::makeLayer() const {
    return make<GradientLayer>();
}

std::shared_ptr<HeaderFooterGradientView> HeaderFooterGradientView::makeFade(Point startPoint,
                                                                             Point endPoint) {
    auto fade = make<HeaderFooterGradientView>();
    // This cast relies on makeLayer returning a GradientLayer.
    auto gradient = std::static_pointer_cast<GradientLayer>(fade->layer());
    // The clear end is white at alpha 0, so the fade stays white throughout.
    gradient->setColors(std::vector{Color::white(), Color::white().withAlphaComponent(0)});
    gradient->setLocations(std::vector{0.75, 1.0});
    gradient->setStartPoint(startPoint);
    gradient->setEndPoint(endPoint);
    return fade;
}

} // namespace velmora
