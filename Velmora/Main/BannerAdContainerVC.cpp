/*
 * Lays out an empty strip across the view's width and leaves its bottom and height constraints in
 * fields.
 */
#include "Velmora/Main/BannerAdContainerVC.hpp"

#include "platform/device/ZuvelGeometry.hpp"

namespace velmora {

double BannerAdContainerVC::bannerSpaceHeight = 0;

void BannerAdContainerVC::viewDidLoad() {
    container = sys::ui::make<BannerAdContainerView>();
    view()->addSubview(container);
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    bottomInset = zuvel::zuvelRootViewSafeAreaInsets().bottom;
    // The view's bottom is the first item, so a positive constant lifts the strip: an inset of 34
    // ends it 34 points above the edge.
    bottom = view()->bottomAnchor().constraint(container->bottomAnchor(), bottomInset);
    height = container->heightAnchor().constraint(0);
    sys::ui::LayoutConstraint::activate({
        container->leftAnchor().constraint(view()->leftAnchor()),
        container->rightAnchor().constraint(view()->rightAnchor()),
        bottom,
        height,
    });
}

} // namespace velmora
