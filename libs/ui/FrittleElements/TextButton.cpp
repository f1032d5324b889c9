/*
 * Shows one attributed title and dims its label by control state: the setters record a change,
 * then updateAppearance pushes the title and the matching alpha to the base button.
 */
#include "libs/ui/FrittleElements/TextButton.hpp"

namespace frittleelements {

TextButton::TextButton(sys::ui::Rect frame)
    : UIButtonWithMinimumHitArea(frame)
    , opacities{{sys::ui::normalState, 1.0},
                {sys::ui::highlightedState, 0.6},
                {sys::ui::disabledState, 0.4}} {}

void TextButton::didInit() {
    UIButtonWithMinimumHitArea::didInit();
    setBackgroundColor(sys::ui::Color::clear());
}

void TextButton::setAttributedTitle(std::optional<sys::ui::AttributedString> title) {
    title_ = std::move(title);
    updateAppearance();
}

void TextButton::setTitleOpacity(double opacity, unsigned state) {
    opacities[state] = opacity;
    updateAppearance();
}

void TextButton::setHighlighted(bool highlighted) {
    // The base runs first because updateAppearance reads state(), which has to carry the new flag
    // already.
    UIButtonWithMinimumHitArea::setHighlighted(highlighted);
    updateAppearance();
}

void TextButton::setEnabled(bool enabled) {
    UIButtonWithMinimumHitArea::setEnabled(enabled);
    updateAppearance();
}

void TextButton::updateAppearance() {
    // Qualified because this class's own one-argument setAttributedTitle hides the base version.
    Button::setAttributedTitle(title_, sys::ui::normalState);
    if (auto label = titleLabel()) {
        auto found = opacities.find(state());
        label->setAlpha(found != opacities.end() ? found->second : 1.0);
    }
}

} // namespace frittleelements
