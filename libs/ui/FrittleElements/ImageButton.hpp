// A button showing one image that fades by a per-state opacity when highlighted or disabled.
#pragma once

#include "libs/ui/FrittleElements/UIButtonWithMinimumHitArea.hpp"

#include <map>
#include <memory>

namespace frittleelements {

class ImageButton : public UIButtonWithMinimumHitArea {
public:
    explicit ImageButton(sys::ui::Rect frame = {});
    void didInit() override;

    // Opacity by exact control-state bit set: normal 1.0, highlighted 0.6, disabled 0.4.
    std::map<unsigned, double> opacities;

    std::shared_ptr<const sys::ui::Image> image() const { return image_; }
    void setImage(std::shared_ptr<const sys::ui::Image> image);
    void setImageOpacity(double opacity, unsigned state);
    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    void updateAppearance();

private:
    std::shared_ptr<const sys::ui::Image> image_;
};

} // namespace frittleelements
