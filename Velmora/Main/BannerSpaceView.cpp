/*
 * Creates the placeholder and sets its height from a shared static value, both on attaching and on
 * each notification. The notification's content is ignored, so the value has to be stored before
 * posting.
 */
#include "Velmora/Main/BannerSpaceView.hpp"

#include "Velmora/Main/BannerAdContainerVC.hpp"

namespace velmora {

std::shared_ptr<BannerSpaceView> BannerSpaceView::attach(sys::ui::View& view) {
    auto space = sys::ui::make<BannerSpaceView>();
    space->setHidden(true);
    space->setTranslatesAutoresizingMaskIntoConstraints(false);
    view.addSubview(space);
    space->heightConstraint = space->heightAnchor().constraint(0);
    sys::ui::LayoutConstraint::activate({
        space->leadingAnchor().constraint(view.leadingAnchor()),
        space->bottomAnchor().constraint(view.bottomAnchor()),
        space->heightConstraint,
        space->widthAnchor().constraint(0),
    });
    std::weak_ptr<BannerSpaceView> weakSpace = space;
    space->observation_ = sys::NotificationCenter::defaultCenter().addObserver(
        BannerAdContainerVC::setBannerSpaceHeightNotification, nullptr,
        [weakSpace](const sys::Notification&) {
            if (auto living = weakSpace.lock()) {
                living->notificationChangeHeightFired();
            }
        });
    // Picks up a height that was set before this view began to observe; it needs heightConstraint,
    // which is made above.
    space->notificationChangeHeightFired();
    return space;
}

void BannerSpaceView::notificationChangeHeightFired() {
    heightConstraint->setConstant(BannerAdContainerVC::bannerSpaceHeight);
}

} // namespace velmora
