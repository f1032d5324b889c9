// Stands for the platform's visual-effect view: a blur or vibrancy effect behind a content view
// that callers add their subviews to.
#pragma once

#include "system/ui/View.hpp"

#include <memory>
#include <optional>

namespace sys::ui {

enum class BlurEffectStyle {
    extraLight,
    light,
    dark,
    regular,
    prominent,
    systemUltraThinMaterial,
    systemThinMaterial,
    systemMaterial,
    systemThickMaterial,
    systemChromeMaterial,
};

class VisualEffectView : public View {
public:
    explicit VisualEffectView(std::optional<BlurEffectStyle> effect = std::nullopt)
        : effect_(effect) {}
    void didInit() override;

    std::optional<BlurEffectStyle> effect() const { return effect_; }
    void setEffect(std::optional<BlurEffectStyle> effect) { effect_ = effect; }
    std::shared_ptr<View> contentView() const { return contentView_; }

    void layoutSubviews() override;

private:
    std::optional<BlurEffectStyle> effect_;
    std::shared_ptr<View> contentView_;
};

} // namespace sys::ui
