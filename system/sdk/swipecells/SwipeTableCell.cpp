/*
 * Opens and closes a row's buttons and places them beside the content. A finished drag, a button
 * tap or reuse of the cell goes through showSwipe, which updates the open flag, shows or hides the
 * buttons and requests layout. The layout pass then derives the frames from that flag.
 */
#include "system/sdk/swipecells/SwipeTableCell.hpp"

#include <algorithm>

namespace sys::sdk::swipecells {

void SwipeTableCell::didInit() {
    TableViewCell::didInit();
    // The cell owns the recogniser, so a strong capture in its action could keep both alive for
    // good.
    auto weakSelf = weakAs<SwipeTableCell>();
    pan_ = sys::ui::make<sys::ui::PanGestureRecognizer>();
    pan_->addAction([weakSelf](sys::ui::GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock()) {
            self->panned(static_cast<sys::ui::PanGestureRecognizer&>(recognizer));
        }
    });
    addGestureRecognizer(pan_);
}

void SwipeTableCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    showSwipe(false);
}

void SwipeTableCell::setRightButtons(std::vector<std::shared_ptr<SwipeButton>> buttons) {
    for (const auto& button : rightButtons_) {
        button->removeFromSuperview();
    }
    rightButtons_ = std::move(buttons);
    auto weakSelf = weakAs<SwipeTableCell>();
    for (const auto& button : rightButtons_) {
        button->setHidden(!open_);
        // Weak for the same reason: the action is handed to the very button it refers to.
        std::weak_ptr<SwipeButton> weakButton = button;
        button->addAction(
            [weakSelf, weakButton](sys::ui::Control&) {
                auto self = weakSelf.lock();
                auto tapped = weakButton.lock();
                if (self && tapped && tapped->tap()) {
                    self->showSwipe(false);
                }
            },
            sys::ui::touchUpInside);
        addSubview(button);
    }
    setNeedsLayout();
}

void SwipeTableCell::showSwipe(bool open) {
    // A request to open a row without buttons leaves it closed.
    open_ = open && !rightButtons_.empty();
    for (const auto& button : rightButtons_) {
        button->setHidden(!open_);
    }
    setNeedsLayout();
}

double SwipeTableCell::buttonsWidth() const {
    double width = 0;
    for (const auto& button : rightButtons_) {
        width += button->sizeThatFits({1000, bounds().size.height}).width;
    }
    return width;
}

void SwipeTableCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto bounds = this->bounds();
    const double width = buttonsWidth();
    const double shift = open_ ? width : 0;
    contentView()->setFrame({{-shift, 0}, bounds.size});
    // With a 320-wide row and two 80-wide buttons, an open drag row starts at 160 and a closed one
    // at 320, just past the right edge. Other transitions start at 160 either way.
    double x = bounds.size.width - (rightSwipeTransition == SwipeTransition::drag ? shift : width);
    // Placed from left to right in reverse, so the first button ends up at the right edge.
    for (auto it = rightButtons_.rbegin(); it != rightButtons_.rend(); ++it) {
        const double buttonWidth = (*it)->sizeThatFits({1000, bounds.size.height}).width;
        (*it)->setFrame({{x, 0}, {buttonWidth, bounds.size.height}});
        x += buttonWidth;
    }
}

void SwipeTableCell::panned(sys::ui::PanGestureRecognizer& recognizer) {
    if (recognizer.state() != sys::ui::GestureRecognizerState::ended) {
        return;
    }
    const double moved = recognizer.translation(this).x;
    // Leftward movement is negative: -41 opens, 41 closes, and exactly 40 either way changes
    // nothing.
    if (moved < -openingDistance) {
        showSwipe(true);
    } else if (moved > openingDistance) {
        showSwipe(false);
    }
}

} // namespace sys::sdk::swipecells
