/*
 * Keeps the constructor's values until didInit applies them to the button, and leaves the decision
 * to close the row to the callback.
 */
#include "system/sdk/swipecells/SwipeButton.hpp"

namespace sys::sdk::swipecells {

SwipeButton::SwipeButton(std::string title, sys::ui::Color backgroundColor,
                         sys::ui::EdgeInsets insets, Callback callback)
    : sys::ui::Button(sys::ui::ButtonType::custom)
    , title_(std::move(title))
    , backgroundColor_(backgroundColor)
    , insets_(insets)
    , callback_(std::move(callback)) {}

void SwipeButton::didInit() {
    sys::ui::Button::didInit();
    setTitle(title_, sys::ui::normalState);
    setTitleColor(sys::ui::Color::white(), sys::ui::normalState);
    setBackgroundColor(backgroundColor_);
    setContentEdgeInsets(insets_);
}

bool SwipeButton::tap() {
    // The check is needed because calling an empty std::function throws.
    return callback_ ? callback_(*this) : false;
}

} // namespace sys::sdk::swipecells
