/*
 * Builds a bar's button from a plain title or from a bar item, whose press it triggers on a tap.
 * The constructors only store what `didInit` then applies, and the title takes its tint colour
 * when the button moves to a superview.
 */
#include "system/ui/BarButton.hpp"

namespace sys::ui {

namespace {

constexpr double titleFontSize = 17;
constexpr double disabledImageAlpha = 0.35;
const Color disabledTitle = Color::sRGB(0.68, 0.68, 0.7, 1);

} // namespace

BarButton::BarButton(std::string title, FontWeight weight)
    : Button(ButtonType::system)
    , title_(std::move(title))
    , weight_(weight) {}

BarButton::BarButton(std::shared_ptr<BarButtonItem> item)
    : Button(ButtonType::system)
    , title_(item->title())
    , weight_(item->style() == BarButtonItemStyle::done ? FontWeight::semibold
                                                        : FontWeight::regular)
    , item_(std::move(item)) {}

void BarButton::didInit() {
    Button::didInit();
    titleLabel()->setFont(Font::systemFont(titleFontSize, weight_));
    setTitle(title_, normalState);
    setTitleColor(disabledTitle, disabledState);
    setAccessibilityLabel(title_);
    setAccessibilityIdentifier(title_);
    // Without an item the button gets no image and no press action here.
    if (!item_) {
        return;
    }
    setImage(item_->image(), normalState);
    // The item's enabled state is read once, here; a disabled item's image is dimmed to 0.35.
    setEnabled(item_->isEnabled());
    imageView()->setAlpha(item_->isEnabled() ? 1 : disabledImageAlpha);
    addAction([item = item_](Control&) { item->press(); }, touchUpInside);
}

std::shared_ptr<View> BarButton::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    // An item's own view is returned as it is, with no press wired to it.
    if (auto custom = item->customView()) {
        return custom;
    }
    return make<BarButton>(item);
}

void BarButton::didMoveToSuperview() {
    Button::didMoveToSuperview();
    setTitleColor(tintColor(), normalState);
}

} // namespace sys::ui
