// A button showing one attributed title that fades by a per-state opacity when highlighted or
// disabled.
#pragma once

#include "libs/ui/FrittleElements/UIButtonWithMinimumHitArea.hpp"

#include <map>
#include <optional>

namespace frittleelements {

class TextButton : public UIButtonWithMinimumHitArea {
public:
    explicit TextButton(sys::ui::Rect frame = {});
    void didInit() override;

    // Opacity by exact control-state bit set: normal 1.0, highlighted 0.6, disabled 0.4.
    std::map<unsigned, double> opacities;

    const std::optional<sys::ui::AttributedString>& attributedTitle() const { return title_; }
    void setAttributedTitle(std::optional<sys::ui::AttributedString> title);
    void setTitleOpacity(double opacity, unsigned state);
    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    void updateAppearance();

private:
    std::optional<sys::ui::AttributedString> title_;
};

} // namespace frittleelements
