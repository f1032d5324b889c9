/*
 * Makes the button's own backing layer a gradient layer and styles it directly, so there is no
 * gradient sublayer to resize. makeLayer decides the layer's type and didInit casts to that type,
 * so the two must change together.
 */
#include "Velmora/Shared/GreenGradientButton.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/LayerShadow.hpp"
#include "system/ui/GradientLayer.hpp"

namespace velmora {

GreenGradientButton::GreenGradientButton(double shadowAlpha)
    : sys::ui::Button(sys::ui::ButtonType::custom)
    , shadowAlpha_(shadowAlpha) {}

std::shared_ptr<sys::ui::Layer> GreenGradientButton::makeLayer() const {
    return sys::ui::make<sys::ui::GradientLayer>();
}

void GreenGradientButton::didInit() {
    sys::ui::Button::didInit();
    auto gradient = std::dynamic_pointer_cast<sys::ui::GradientLayer>(layer());
    gradient->setColors(std::vector{appGreen(), appGreenGradientPartner()});
    gradient->setLocations(std::vector{0.0, 1.0});
    gradient->setStartPoint({0.5, 1});
    gradient->setEndPoint({0.5, 0});
    gradient->setBorderWidth(0);
    gradient->setCornerRadius(12);
    applyShadow(*gradient, sys::ui::Color::black(), shadowAlpha_, 0, 4, 9, 0);
    // The shadow is drawn outside the bounds, so clipping to them would cut it off.
    setClipsToBounds(false);
}

void GreenGradientButton::setTitleText(const std::string& title) {
    setTitle(title, sys::ui::normalState);
    setTitleColor(sys::ui::Color::white(), sys::ui::normalState);
    titleLabel()->setFont(sys::ui::Font::boldSystemFont(17));
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
}

} // namespace velmora
