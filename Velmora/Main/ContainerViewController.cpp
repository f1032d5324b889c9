/*
 * Stacks a half-transparent black layer and a card, and positions both by frame in each layout
 * pass, so they follow a change of size.
 */
#include "Velmora/Main/ContainerViewController.hpp"

#include "system/ui/TapGestureRecognizer.hpp"

namespace velmora {

using namespace sys::ui;

void ContainerViewController::viewDidLoad() {
    std::weak_ptr<ContainerViewController> weakSelf = weakAs<ContainerViewController>();
    auto tap = make<TapGestureRecognizer>([weakSelf](GestureRecognizer&) {
        if (auto self = weakSelf.lock()) {
            self->close();
        }
    });
    dimView_ = make<View>();
    dimView_->setBackgroundColor(Color::sRGB(0, 0, 0, 0.5));
    dimView_->setAccessibilityIdentifier(dimViewIdentifier);
    dimView_->addGestureRecognizer(tap);
    view()->addSubview(dimView_);

    containerView->setBackgroundColor(Color::clear());
    containerView->setUserInteractionEnabled(true);
    containerView->layer()->setCornerRadius(8);
    containerView->setClipsToBounds(true);
    // Added after the dim view so that the card lies in front of it.
    view()->addSubview(containerView);
}

void ContainerViewController::viewWillLayoutSubviews() {
    const Rect bounds = view()->bounds();
    dimView_->setFrame(bounds);
    // Half of 540 and half of 607 are taken from the centre: bounds of 1024 × 768 put the card's
    // origin at 242, 80.5.
    containerView->setFrame({{bounds.midX() - 270, bounds.midY() - 303.5}, {540, 607}});
}

void ContainerViewController::close() {
    dismiss(true);
}

} // namespace velmora
