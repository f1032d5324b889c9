// A view backed by a gradient layer that shows a gradient and follows the light and dark
// interface styles by itself.
#pragma once

#include "libs/ui/FrittleElements/Gradient.hpp"
#include "system/ui/View.hpp"

#include <optional>

namespace frittleelements {

class GradientView : public sys::ui::View {
public:
    using View::View;

    const std::optional<Gradient>& gradient() const { return gradient_; }
    // An equal gradient leaves the layer alone; none clears only the layer's colours.
    void setGradient(std::optional<Gradient> gradient);

    std::shared_ptr<sys::ui::GradientLayer> gradientLayer() const;
    void traitCollectionDidChange(const std::optional<sys::ui::TraitCollection>& previous) override;

protected:
    std::shared_ptr<sys::ui::Layer> makeLayer() const override;

private:
    void applyCurrent();
    std::optional<Gradient> gradient_;
};

} // namespace frittleelements
