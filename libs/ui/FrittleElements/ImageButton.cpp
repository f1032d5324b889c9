/*
 * Shows one image whose view is faded by an opacity looked up for the current control state; every
 * setter here stores or forwards its value and then calls updateAppearance, which applies image
 * and alpha together.
 */
#include "libs/ui/FrittleElements/ImageButton.hpp"

namespace frittleelements {

ImageButton::ImageButton(sys::ui::Rect frame)
    : UIButtonWithMinimumHitArea(frame)
    , opacities{{sys::ui::normalState, 1.0},
                {sys::ui::highlightedState, 0.6},
                {sys::ui::disabledState, 0.4}} {}

void ImageButton::didInit() {
    UIButtonWithMinimumHitArea::didInit();
    setBackgroundColor(sys::ui::Color::clear());
}

void ImageButton::setImage(std::shared_ptr<const sys::ui::Image> image) {
    image_ = std::move(image);
    updateAppearance();
}

void ImageButton::setImageOpacity(double opacity, unsigned state) {
    opacities[state] = opacity;
    updateAppearance();
}

void ImageButton::setHighlighted(bool highlighted) {
    UIButtonWithMinimumHitArea::setHighlighted(highlighted);
    updateAppearance();
}

void ImageButton::setEnabled(bool enabled) {
    UIButtonWithMinimumHitArea::setEnabled(enabled);
    updateAppearance();
}

void ImageButton::updateAppearance() {
    Button::setImage(image_, sys::ui::normalState);
    if (auto view = imageView()) {
        // The lookup needs an exact match, so a state with no entry, such as highlighted and
        // disabled together by default, shows at full opacity.
        auto found = opacities.find(state());
        view->setAlpha(found != opacities.end() ? found->second : 1.0);
    }
}

} // namespace frittleelements
