// The screen a full-screen ad of either SDK presents: its creative across the screen and a close
// button ("ad.close") in the top right corner. Tells its owner when it is on screen and when the
// close button was tapped, and a tap on the creative as a click.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>

namespace sys::sdk::ads {

class FullScreenAdController : public ui::ViewController {
public:
    struct Events {
        std::function<void()> appeared;
        std::function<void()> clicked;
        std::function<void()> closeTapped;
    };

    FullScreenAdController(std::shared_ptr<const ui::Image> creative, Events events);

    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    // The top controller of the key window, where full-screen ads present themselves; nothing
    // without a key window or root controller.
    static std::shared_ptr<ui::ViewController> topPresenter();

private:
    std::shared_ptr<const ui::Image> creative_;
    Events events_;
    std::shared_ptr<ui::ImageView> image_;
    std::shared_ptr<ui::Button> close_;
    bool appeared_ = false;
};

} // namespace sys::sdk::ads
