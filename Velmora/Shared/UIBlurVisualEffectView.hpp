// A blur view whose blur can be tuned by key path (its "scale" starts at 1). The platform
// stand-in has no custom blur class to look up by name, so the view shows the regular system
// blur and keeps the tuned values on its effect.
#pragma once

#include "system/ui/VisualEffectView.hpp"

#include <any>
#include <map>
#include <string>

namespace velmora {

class UIBlurVisualEffectView : public sys::ui::VisualEffectView {
public:
    struct BlurEffect {
        sys::ui::BlurEffectStyle style = sys::ui::BlurEffectStyle::regular;
        // The values set by key path.
        std::map<std::string, std::any> values;
    };

    UIBlurVisualEffectView()
        : sys::ui::VisualEffectView(BlurEffect{}.style) {}
    void didInit() override;

    // Sets the value on the effect by key path and gives the view the effect again.
    void setBlurValue(std::any value, const std::string& keyPath);

    BlurEffect blurEffect;
};

} // namespace velmora
