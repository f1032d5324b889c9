// A hidden placeholder at the bottom of a screen, to which the screen anchors its content; its
// height follows the banner space height (0 in this app) and is read again whenever
// "VLSetBannerSpaceHeight" is posted.
#pragma once

#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/View.hpp"

namespace velmora {

class BannerSpaceView : public sys::ui::View {
public:
    // Adds a new placeholder to `view`, at its bottom-leading corner, and answers it.
    static std::shared_ptr<BannerSpaceView> attach(sys::ui::View& view);

    void notificationChangeHeightFired();

    std::shared_ptr<sys::ui::LayoutConstraint> heightConstraint;

private:
    sys::NotificationToken observation_;
};

} // namespace velmora
