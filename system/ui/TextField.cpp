/*
 * Holds a field's text and runs its editing session. becomeFirstResponder and resignFirstResponder
 * open and close the session, telling the delegate before the control's actions are sent. Typing
 * goes through replaceCharacters, where the delegate may refuse it. The delegate is a plain
 * pointer that the field doesn't own, so it must be cleared before it dies.
 */
#include "system/ui/TextField.hpp"

#include "system/ui/Responder.hpp"
#include "system/ui/TextMeasurer.hpp"

#include <algorithm>

namespace sys::ui {

void TextField::setText(std::string text) {
    text_ = std::move(text);
    invalidateIntrinsicContentSize();
}

void TextField::setFont(Font font) {
    font_ = std::move(font);
    invalidateIntrinsicContentSize();
}

bool TextField::becomeFirstResponder() {
    if (editing_) {
        return true;
    }
    // Asked before the previous field is touched, so a refusal leaves that one editing.
    if (!isEnabled() || (delegate_ && !delegate_->shouldBeginEditing(*this))) {
        return false;
    }
    if (auto previous = FirstResponder::current(); previous && previous.get() != this) {
        // A responder that isn't a text field gets no call here and is simply replaced by the set
        // below.
        if (auto* field = dynamic_cast<TextField*>(previous.get())) {
            field->resignFirstResponder();
        }
    }
    // Set before the callbacks, so a nested call from one of them returns at once and doesn't
    // announce the start twice.
    editing_ = true;
    FirstResponder::set(sharedAs<View>());
    if (delegate_) {
        delegate_->didBeginEditing(*this);
    }
    sendActions(editingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!editing_) {
        return true;
    }
    editing_ = false;
    FirstResponder::clear(this);
    if (delegate_) {
        delegate_->didEndEditing(*this);
    }
    sendActions(editingDidEnd);
    return true;
}

bool TextField::replaceCharacters(std::size_t location, std::size_t length,
                                  const std::string& replacement) {
    // The location is clamped first so the subtraction can't wrap. For "hello", location 9 and
    // length 3 become 5 and 0, an append.
    location = std::min(location, text_.size());
    length = std::min(length, text_.size() - location);
    if (delegate_ && !delegate_->shouldChangeCharacters(*this, location, length, replacement)) {
        return false;
    }
    text_.replace(location, length, replacement);
    invalidateIntrinsicContentSize();
    sendActions(editingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    return replaceCharacters(text_.size(), 0, text);
}

void TextField::pressReturn() {
    if (delegate_ && !delegate_->shouldReturn(*this)) {
        return;
    }
    // Editing doesn't end here; the field stays first responder unless a handler resigns it.
    sendActions(editingDidEndOnExit);
}

Size TextField::intrinsicContentSize() const {
    const std::string& shown = text_.empty() ? placeholder_.value_or("") : text_;
    const Size text = TextMeasurer::current().measure(AttributedString(shown), font_, 0, 1);
    // Keeps an empty field without a placeholder one line high.
    return {text.width, std::max(text.height, TextMeasurer::current().lineHeight(font_))};
}

void TextField::touchesEnded(const TouchSet& touches, const Event& event) {
    // Read first, as the base call may end the tracking.
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (wasTracking && pointInside(touches.front()->location(this), nullptr)) {
        becomeFirstResponder();
    }
}

} // namespace sys::ui
