// The app's green call-to-action button: a gradient from #00de96 at the bottom to #00f1c7 at the
// top, corner radius 12, a soft shadow and a white bold title.
#pragma once

#include "system/ui/Button.hpp"

#include <string>

namespace velmora {

class GreenGradientButton : public sys::ui::Button {
public:
    // `shadowAlpha`: 0.1 on the permission screens, 0.12 on the tutorial slides.
    explicit GreenGradientButton(double shadowAlpha = 0.1);
    void didInit() override;
    void setTitleText(const std::string& title);

protected:
    std::shared_ptr<sys::ui::Layer> makeLayer() const override;

private:
    double shadowAlpha_;
};

} // namespace velmora
