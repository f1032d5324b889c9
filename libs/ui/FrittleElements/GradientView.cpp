/*
 * Keeps the layer in step with two inputs, the stored gradient and the interface style; a change
 * in either leads to `applyCurrent`, which rewrites the layer.
 */
#include "libs/ui/FrittleElements/GradientView.hpp"

namespace frittleelements {

std::shared_ptr<sys::ui::Layer> GradientView::makeLayer() const {
    return sys::ui::make<sys::ui::GradientLayer>();
}

std::shared_ptr<sys::ui::GradientLayer> GradientView::gradientLayer() const {
    // The static cast relies on `makeLayer` creating a `GradientLayer`; the two must change
    // together.
    return std::static_pointer_cast<sys::ui::GradientLayer>(layer());
}

void GradientView::setGradient(std::optional<Gradient> gradient) {
    const std::optional<Gradient> previous = std::move(gradient_);
    gradient_ = std::move(gradient);
    if (previous == gradient_) {
        return;
    }
    applyCurrent();
}

void GradientView::applyCurrent() {
    const GradientAppearance* appearance =
        gradient_ ? &gradient_->appearance(traitCollection()) : nullptr;
    frittleelements::apply(*gradientLayer(), appearance);
}

void GradientView::traitCollectionDidChange(
    const std::optional<sys::ui::TraitCollection>& previous) {
    View::traitCollectionDidChange(previous);
    // Without previous traits, default ones are compared instead.
    if (!traitCollection().hasDifferentColorAppearance(
            previous.value_or(sys::ui::TraitCollection{}))) {
        return;
    }
    applyCurrent();
}

} // namespace frittleelements
