/*
 * Holds a text view's attributed text and handles link taps, typing at the end and sizing. The
 * delegate can veto a link and hears of typed changes, but not of text set from code.
 */
#include "system/ui/TextView.hpp"

#include "system/ui/Application.hpp"
#include "system/ui/TextMeasurer.hpp"

namespace sys::ui {

void TextView::setText(std::string text) {
    // Replaces the whole attributed string, so earlier fonts and links are gone.
    attributed_ = AttributedString(std::move(text));
}

void TextView::setAttributedText(AttributedString text) {
    attributed_ = std::move(text);
}

bool TextView::tapLink(std::size_t location) {
    if (!selectable_) {
        return false;
    }
    auto attributes = attributed_.attributesAt(location);
    if (!attributes || !attributes->link) {
        return false;
    }
    // A link that doesn't parse ends here, before the delegate is asked.
    auto url = sys::URL::fromString(*attributes->link);
    if (!url) {
        return false;
    }
    if (delegate_ && !delegate_->shouldInteractWith(*this, *url)) {
        return false;
    }
    Application::shared().open(*url);
    return true;
}

void TextView::insertText(const std::string& text) {
    if (!editable_) {
        return;
    }
    attributed_.append(AttributedString(text));
    if (delegate_) {
        delegate_->didChange(*this);
    }
}

Size TextView::sizeThatFits(Size size) const {
    // With the default insets and padding, a width of 320 leaves 310 for the lines.
    const double width = size.width - textContainerInset_.left - textContainerInset_.right -
                         2 * lineFragmentPadding_;
    const Size text = TextMeasurer::current().measure(attributed_, font_, width, 0);
    return {size.width, text.height + textContainerInset_.top + textContainerInset_.bottom};
}

} // namespace sys::ui
