/*
 * An on/off control made of a kit button with an image view near each end. Titles, images and
 * colours are stored by state; updateAppearance picks the current ones through currentKey() and
 * pushes them into the subviews. Margins, image size and title spacing skip that step and request
 * a layout, where layoutSubviews places the images and keeps the title clear of them. A tap goes
 * through toggle, which reports the new value to didToggleOnStatus.
 */
#include "libs/ui/FrittleElements/ToggleButton.hpp"

namespace frittleelements {

std::optional<ToggleButton::State> ToggleButton::state(unsigned rawValue) {
    // Raw values 0 to 3 convert; 4 and up give nullopt instead of reaching the cast.
    if (rawValue > 3) {
        return std::nullopt;
    }
    return static_cast<State>(rawValue);
}

void ToggleButton::didInit() {
    View::didInit();
    button_ = sys::ui::make<Button>();
    rightImageView_ = sys::ui::make<sys::ui::ImageView>();
    leftImageView_ = sys::ui::make<sys::ui::ImageView>();
    // The three views must exist before this call; updateAppearance dereferences them as well, so
    // it comes last.
    setupSubviews();
    for (const auto& imageView : {leftImageView_, rightImageView_}) {
        // Touches on an image pass through to the button below it, so a tap there toggles too.
        imageView->setUserInteractionEnabled(false);
        imageView->setClipsToBounds(true);
    }
    updateAppearance();
}

void ToggleButton::setupSubviews() {
    addSubview(button_);
    addSubview(leftImageView_);
    addSubview(rightImageView_);
    // Weak, because this view owns the button and the button keeps the action: a strong capture
    // would form a cycle and neither would be freed.
    std::weak_ptr<ToggleButton> weak = weakAs<ToggleButton>();
    button_->setButtonAction(sys::ui::touchUpInside, [weak](UIButtonWithMinimumHitArea&) {
        if (auto self = weak.lock()) {
            self->toggle();
        }
    });
}

void ToggleButton::toggle() {
    isOn_ = !isOn_;
    // The look is updated before the callback runs, so a setOn made inside the callback decides
    // what finally shows.
    updateAppearance();
    if (didToggleOnStatus) {
        didToggleOnStatus(isOn_);
    }
}

namespace {

// Stores the value and returns true if it differs from the field; an equal value returns false,
// which lets the setters skip the refresh.
template <class T>
bool change(T& field, const T& value) {
    if (field == value) {
        return false;
    }
    field = value;
    return true;
}

} // namespace

// Unlike toggle, this does not call didToggleOnStatus, so code may set the value from a model
// without hearing its own change back.
void ToggleButton::setOn(bool on) {
    if (change(isOn_, on)) {
        updateAppearance();
    }
}

void ToggleButton::setEnabled(bool enabled) {
    if (change(isEnabled_, enabled)) {
        updateAppearance();
    }
}

void ToggleButton::setNumberOfLines(int lines) {
    if (change(numberOfLines_, lines)) {
        updateAppearance();
    }
}

void ToggleButton::setBorderWidth(double width) {
    if (change(borderWidth_, width)) {
        updateAppearance();
    }
}

void ToggleButton::setCornerRadius(double radius) {
    if (change(cornerRadius_, radius)) {
        updateAppearance();
    }
}

void ToggleButton::setShrinkable(bool shrinkable) {
    if (change(isShrinkable_, shrinkable)) {
        updateAppearance();
    }
}

void ToggleButton::setMinimumScaleFactor(double factor) {
    if (change(minimumScaleFactor_, factor)) {
        updateAppearance();
    }
}

void ToggleButton::setRightImageMargin(double margin) {
    if (change(rightImageMargin_, margin)) {
        setNeedsLayout();
    }
}

void ToggleButton::setLeftImageMargin(double margin) {
    if (change(leftImageMargin_, margin)) {
        setNeedsLayout();
    }
}

void ToggleButton::setImageSize(sys::ui::Size size) {
    if (change(imageSize_, size)) {
        setNeedsLayout();
    }
}

void ToggleButton::setTitleHorizontalSpacing(double spacing) {
    if (change(titleHorizontalSpacing_, spacing)) {
        setNeedsLayout();
    }
}

void ToggleButton::setAttributedTitle(std::optional<sys::ui::AttributedString> title, State state) {
    // An empty optional still leaves an entry, which updateAppearance finds and applies as no
    // title; a state with no entry at all leaves the inner button's normal title as it was.
    attributesTitles[static_cast<unsigned>(state)] = std::move(title);
    updateAppearance();
}

void ToggleButton::setLeftImage(std::shared_ptr<const sys::ui::Image> image, State state) {
    leftImages[static_cast<unsigned>(state)] = std::move(image);
    updateAppearance();
}

void ToggleButton::setRightImage(std::shared_ptr<const sys::ui::Image> image, State state) {
    rightImages[static_cast<unsigned>(state)] = std::move(image);
    updateAppearance();
}

void ToggleButton::setBackgroundColor(std::optional<sys::ui::Color> color, State state) {
    backgroundColors[static_cast<unsigned>(state)] = color;
    updateAppearance();
}

void ToggleButton::setBorderColor(std::optional<sys::ui::Color> color, State state) {
    borderColors[static_cast<unsigned>(state)] = color;
    updateAppearance();
}

std::shared_ptr<const sys::ui::Image> ToggleButton::currentLeftImage() const {
    auto found = leftImages.find(currentKey());
    return found != leftImages.end() ? found->second : nullptr;
}

std::shared_ptr<const sys::ui::Image> ToggleButton::currentRightImage() const {
    auto found = rightImages.find(currentKey());
    return found != rightImages.end() ? found->second : nullptr;
}

std::optional<sys::ui::Color> ToggleButton::currentBorderColor() const {
    auto found = borderColors.find(currentKey());
    return found != borderColors.end() ? found->second : std::nullopt;
}

std::optional<sys::ui::Color> ToggleButton::currentBackgroundColor() const {
    auto found = backgroundColors.find(currentKey());
    return found != backgroundColors.end() ? found->second : std::nullopt;
}

void ToggleButton::updateAppearance() {
    // The kit button's own look.
    button_->View::setBackgroundColor(currentBackgroundColor());
    button_->layer()->setCornerRadius(cornerRadius_);
    button_->layer()->setBorderWidth(borderWidth_);
    button_->layer()->setBorderColor(currentBorderColor());

    // Titles on the inner button.
    auto& inner = *button_->button();
    auto label = inner.titleLabel();
    if (isShrinkable_ && label) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(minimumScaleFactor_);
    }
    if (label) {
        label->setNumberOfLines(numberOfLines_);
    }
    if (auto found = attributesTitles.find(currentKey()); found != attributesTitles.end()) {
        inner.setAttributedTitle(found->second, sys::ui::normalState);
        const auto& title = found->second;
        // The alignment comes from the attributes of the first character; an empty or missing
        // title has none to ask and leaves the button's alignment unchanged.
        auto attributes = title && !title->empty() ? title->attributesAt(0) : std::nullopt;
        if (attributes && attributes->paragraphStyle && attributes->paragraphStyle->isMutable) {
            switch (attributes->paragraphStyle->alignment) {
            case sys::ui::TextAlignment::left:
                inner.setContentHorizontalAlignment(sys::ui::ContentHorizontalAlignment::left);
                break;
            case sys::ui::TextAlignment::center:
                inner.setContentHorizontalAlignment(sys::ui::ContentHorizontalAlignment::center);
                break;
            case sys::ui::TextAlignment::right:
                inner.setContentHorizontalAlignment(sys::ui::ContentHorizontalAlignment::right);
                break;
            default:
                break;
            }
        }
    }
    // The disabled and highlighted titles are set whatever the current key is, so the inner button
    // can change title by its own control state, such as during a press, without a call here.
    if (auto found = attributesTitles.find(static_cast<unsigned>(State::disabled));
        found != attributesTitles.end()) {
        inner.setAttributedTitle(found->second, sys::ui::disabledState);
    }
    if (auto found = attributesTitles.find(static_cast<unsigned>(State::highlighted));
        found != attributesTitles.end()) {
        inner.setAttributedTitle(found->second, sys::ui::highlightedState);
    }

    inner.setEnabled(isEnabled_);
    button_->updateOpacity();
    button_->updateOverlay();
    button_->updateGradient();
    leftImageView_->setImage(currentLeftImage());
    rightImageView_->setImage(currentRightImage());
    // Title insets depend on which images are present, and those may just have changed.
    setNeedsLayout();
}

void ToggleButton::layoutSubviews() {
    View::layoutSubviews();
    const sys::ui::Rect b = bounds();
    const double width = b.size.width;
    // Centres the images vertically: height 44 and image height 20 give y = 12.
    const double y = (b.size.height - imageSize_.height) * 0.5;
    button_->setFrame(b);
    leftImageView_->setFrame(sys::ui::Rect{{leftImageMargin_, y}, imageSize_});
    rightImageView_->setFrame(
        sys::ui::Rect{{width - rightImageMargin_ - imageSize_.width, y}, imageSize_});
    // An image claims its margin, its width and a gap; without one the gap alone remains. With
    // width 200, margins 10, image width 20 and spacing 8, a left image spans 10 to 30 and the
    // left inset is 38; with no right image the right inset is 8, leaving 154 for the title.
    const double left = leftImageView_->image()
                            ? leftImageMargin_ + imageSize_.width + titleHorizontalSpacing_
                            : titleHorizontalSpacing_;
    const double right = rightImageView_->image()
                             ? rightImageMargin_ + imageSize_.width + titleHorizontalSpacing_
                             : titleHorizontalSpacing_;
    button_->button()->setTitleEdgeInsets(sys::ui::EdgeInsets{0, left, 0, right});
}

} // namespace frittleelements
