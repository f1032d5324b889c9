// A container that keeps a banner strip along its view's bottom, above the safe area. No banner
// is placed in this app: the strip keeps height 0, so hosted screens use the full height.
#pragma once

#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/ViewController.hpp"

namespace velmora {

class BannerAdContainerView : public sys::ui::View {
public:
    using sys::ui::View::View;
};

class BannerAdContainerVC : public sys::ui::ViewController {
public:
    // The height screens keep free for a banner; stays 0.
    static double bannerSpaceHeight;
    static constexpr const char* setBannerSpaceHeightNotification = "VLSetBannerSpaceHeight";

    void viewDidLoad() override;

    std::shared_ptr<BannerAdContainerView> container;
    std::shared_ptr<sys::ui::LayoutConstraint> height;
    std::shared_ptr<sys::ui::LayoutConstraint> bottom;
    double bottomInset = 0;
};

} // namespace velmora
