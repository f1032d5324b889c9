// A dimmed modal frame that tablets use to show a screen as a centred 540 × 607 card; a tap on
// the dimmed area closes it. The caller puts the content into `containerView`.
#pragma once

#include "system/ui/ViewController.hpp"

namespace velmora {

class ContainerViewController : public sys::ui::ViewController {
public:
    static constexpr const char* dimViewIdentifier = "container.dim";

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    sys::ui::StatusBarStyle preferredStatusBarStyle() const override {
        return sys::ui::StatusBarStyle::lightContent;
    }
    void close();

    const std::shared_ptr<sys::ui::View> containerView = sys::ui::make<sys::ui::View>();

private:
    std::shared_ptr<sys::ui::View> dimView_;
};

} // namespace velmora
