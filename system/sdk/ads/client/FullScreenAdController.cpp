/*
 * Shows one creative full screen with a close button over it and passes what happens to its owner
 * through three optional callbacks. The view is built on demand, laid out from its bounds, and
 * announces its first appearance once. Tapping the close button does not dismiss the screen; the
 * owner must do that in its callback. A static helper finds the controller from which such a
 * screen can be presented.
 */
#include "system/sdk/ads/client/FullScreenAdController.hpp"

#include "system/ui/Application.hpp"
#include "system/ui/TapGestureRecognizer.hpp"
#include "system/ui/Window.hpp"

namespace sys::sdk::ads {

FullScreenAdController::FullScreenAdController(std::shared_ptr<const ui::Image> creative,
                                               Events events)
    : creative_(std::move(creative))
    , events_(std::move(events)) {
    setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
}

void FullScreenAdController::loadView() {
    auto root = ui::make<ui::View>();
    root->setBackgroundColor(ui::Color::black());
    auto image = ui::make<ui::ImageView>(creative_);
    image->setAccessibilityIdentifier("ad.creative");
    image->setContentMode(ui::ContentMode::scaleAspectFit);
    image->setUserInteractionEnabled(true);
    // The controller owns these views and their handlers, so the handlers hold it weakly to avoid
    // keeping it alive.
    const std::weak_ptr<FullScreenAdController> weak = sharedAs<FullScreenAdController>();
    image->addGestureRecognizer(ui::make<ui::TapGestureRecognizer>([weak](auto&) {
        if (const auto self = weak.lock(); self && self->events_.clicked) {
            self->events_.clicked();
        }
    }));
    root->addSubview(image);
    image_ = image;

    auto close = ui::make<ui::Button>(ui::ButtonType::system);
    close->setAccessibilityIdentifier("ad.close");
    close->setTitle("✕", ui::normalState);
    close->setTitleColor(ui::Color::white(), ui::normalState);
    close->addAction(
        [weak](ui::Control&) {
            if (const auto self = weak.lock(); self && self->events_.closeTapped) {
                self->events_.closeTapped();
            }
        },
        ui::touchUpInside);
    // Added after the image so that it lies on top and gets the taps where the two overlap.
    root->addSubview(close);
    close_ = close;
    setView(root);
}

void FullScreenAdController::viewDidLayoutSubviews() {
    const ui::Rect bounds = view()->bounds();
    image_->setFrame(bounds);
    constexpr double side = 44;
    // Keeps 12 points from the top and right edges: in a view 390 wide the button starts at 390 -
    // 44 - 12 = 334.
    close_->setFrame(ui::Rect{{bounds.size.width - side - 12, 12}, {side, side}});
}

void FullScreenAdController::viewDidAppear(bool) {
    // A screen can appear again, for example after something presented over it closes; the flag
    // keeps the owner from being told twice.
    if (!appeared_) {
        appeared_ = true;
        if (events_.appeared) {
            events_.appeared();
        }
    }
}

std::shared_ptr<ui::ViewController> FullScreenAdController::topPresenter() {
    const auto window = ui::Application::shared().keyWindow();
    auto controller = window ? window->rootViewController() : nullptr;
    // Follows the chain to its end: if the root presents A and A presents B, the result is B. A
    // root that presents nothing is returned itself.
    while (controller && controller->presentedViewController()) {
        controller = controller->presentedViewController();
    }
    return controller;
}

} // namespace sys::sdk::ads
