// A view backed by a gradient layer, for the fades behind bars and cards.
#pragma once

#include "system/ui/GradientLayer.hpp"
#include "system/ui/View.hpp"

namespace velmora {

class GradientBackgroundView : public sys::ui::View {
public:
    using sys::ui::View::View;
    sys::ui::GradientLayer& gradientLayer() {
        return static_cast<sys::ui::GradientLayer&>(*layer());
    }

protected:
    std::shared_ptr<sys::ui::Layer> makeLayer() const override {
        return sys::ui::make<sys::ui::GradientLayer>();
    }
};

} // namespace velmora
