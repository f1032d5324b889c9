/*
 * Stacks a background view, an inner button and an overlay, and dresses them from tables keyed by
 * the inner button's state. didInit creates the parts, so it has to run before the setters and
 * state queries that dereference them. The state setters and the opacity, overlay and gradient
 * setters end in restyle, which looks up the current state again and writes the result to the
 * views. The tables are public, and a direct edit shows only once restyle or the matching update
 * method runs.
 */
#include "libs/ui/FrittleElements/Button.hpp"

#include "libs/foundation/ControlActions.hpp"
#include "system/runtime/MainLoop.hpp"

#include <cmath>

namespace frittleelements {

Button::Button(sys::ui::Rect frame)
    : View(frame) {}

// The inner button does not exist yet, so the size is kept until didInit can hand it over.
Button::Button(sys::ui::Size minimumHitAreaSize)
    : initialHitArea_(minimumHitAreaSize) {}

void Button::didInit() {
    View::didInit();
    backgroundView_ = sys::ui::make<sys::ui::View>();
    overlayView_ = sys::ui::make<sys::ui::View>();
    button_ = sys::ui::make<UIButtonWithMinimumHitArea>();
    gradientLayer_ = sys::ui::make<sys::ui::GradientLayer>();
    setup();
    View::setBackgroundColor(sys::ui::Color::white());
    button_->setAdjustsImageWhenHighlighted(false);
    button_->setAdjustsImageWhenDisabled(false);
    restyle();
    if (initialHitArea_) {
        button_->minimumHitAreaSize = *initialHitArea_;
    }
}

void Button::setup() {
    // Subviews added later draw on top, so the overlay covers the button. It takes no touches,
    // which lets them through to the button.
    addSubview(backgroundView_);
    addSubview(button_);
    addSubview(overlayView_);
    // Clips the gradient to the corner radius copied in layoutSubviews.
    gradientLayer_->setMasksToBounds(true);
    backgroundView_->setUserInteractionEnabled(false);
    backgroundView_->layer()->addSublayer(gradientLayer_);
    overlayView_->setUserInteractionEnabled(false);
    // A press on the inner button restyles the whole stack on the next main-queue turn.
    std::weak_ptr<Button> weak = weakAs<Button>();
    // Both closures hold only a weak pointer, because the view may be gone by the time the posted
    // turn runs.
    highlightStateObserver_ = button_->observeHighlighted([weak] {
        sys::mainLoop().post([weak] {
            if (auto self = weak.lock()) {
                self->restyle();
            }
        });
    });
}

void Button::restyle() {
    updateOpacity();
    updateOverlay();
    updateGradient();
}

void Button::setHighlighted(bool highlighted) {
    button_->setHighlighted(highlighted);
    restyle();
}

// Only highlighting is observed, so enabling or selecting the inner button directly leaves the old
// look until something else restyles.
void Button::setEnabled(bool enabled) {
    button_->setEnabled(enabled);
    restyle();
}

void Button::setSelected(bool selected) {
    button_->setSelected(selected);
    restyle();
}

void Button::setOpacity(double alpha, unsigned state) {
    opacities[state] = alpha;
    restyle();
}

void Button::setOverlayOpacity(double alpha, unsigned state) {
    overlayOpacities[state] = alpha;
    restyle();
}

void Button::setOverlayColor(sys::ui::Color color, unsigned state) {
    overlayColors.insert_or_assign(state, color);
    restyle();
}

void Button::setBackgroundColor(std::optional<sys::ui::Color> color, unsigned state) {
    if (!color) {
        button_->setBackgroundImage(nullptr, state);
        return;
    }
    auto channel = [](double value) {
        // Clamping first keeps the cast in range: 1.2 gives 255, and 0.5 gives lround(127.5),
        // which is 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    const auto c = color->rgba();
    button_->setBackgroundImage(std::make_shared<sys::ui::Image>(
                                    sys::ui::Size{1, 1}, 1, sys::ui::ImageOrientation::up,
                                    std::vector<std::uint8_t>{channel(c.red), channel(c.green),
                                                              channel(c.blue), channel(c.alpha)}),
                                state);
}

void Button::setGradient(std::optional<Gradient> gradient, unsigned state) {
    if (gradient) {
        gradients.insert_or_assign(state, *gradient);
        // Copies are made only into empty slots. With A and then B set for state 0, the
        // highlighted and disabled slots still hold A, and erasing state 0 leaves them in place.
        if (!gradients.contains(sys::ui::highlightedState)) {
            gradients.insert_or_assign(sys::ui::highlightedState, *gradient);
        }
        if (!gradients.contains(sys::ui::disabledState)) {
            gradients.insert_or_assign(sys::ui::disabledState, *gradient);
        }
    } else {
        gradients.erase(state);
    }
    restyle();
}

void Button::setAction(unsigned events, std::function<void(sys::ui::Button&)> action) {
    tamblin::setAction<UIButtonWithMinimumHitArea>(
        *button_, events,
        [action = std::move(action)](UIButtonWithMinimumHitArea& inner) { action(inner); });
}

void Button::setButtonAction(unsigned events,
                             std::function<void(UIButtonWithMinimumHitArea&)> action) {
    tamblin::setAction<UIButtonWithMinimumHitArea>(*button_, events, std::move(action));
}

void Button::updateOpacity() {
    auto found = opacities.find(state());
    const double alpha = found != opacities.end() ? found->second : 1.0;
    backgroundView_->setAlpha(alpha);
    button_->setAlpha(alpha);
}

// A state without an entry gets alpha 1.0 but a clear colour, so nothing shows. A colour added for
// a new state is therefore fully opaque until an overlay opacity is set for it as well.
void Button::updateOverlay() {
    auto alpha = overlayOpacities.find(state());
    overlayView_->setAlpha(alpha != overlayOpacities.end() ? alpha->second : 1.0);
    auto color = overlayColors.find(state());
    overlayView_->View::setBackgroundColor(color != overlayColors.end() ? color->second
                                                                        : sys::ui::Color::clear());
}

void Button::updateGradient() {
    auto found = gradients.find(state());
    if (found == gradients.end()) {
        frittleelements::apply(*gradientLayer_, nullptr);
        return;
    }
    // The appearance is picked for the current traits, so it has to be chosen again when they
    // change.
    frittleelements::apply(*gradientLayer_, &found->second.appearance(traitCollection()));
}

void Button::layoutSubviews() {
    View::layoutSubviews();
    const sys::ui::Rect b = bounds();
    backgroundView_->setFrame(b);
    button_->setFrame(b);
    overlayView_->setFrame(b);
    gradientLayer_->setFrame(b);
    // The radius is read here, so a new one reaches the overlay and the gradient at the next
    // layout pass.
    const double radius = layer()->cornerRadius();
    overlayView_->layer()->setCornerRadius(radius);
    gradientLayer_->setCornerRadius(radius);
}

void Button::traitCollectionDidChange(const std::optional<sys::ui::TraitCollection>& previous) {
    View::traitCollectionDidChange(previous);
    if (traitCollection().hasDifferentColorAppearance(
            previous.value_or(sys::ui::TraitCollection{}))) {
        updateGradient();
    }
}

} // namespace frittleelements
