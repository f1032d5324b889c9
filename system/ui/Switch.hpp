// Stands for the platform's switch: on or off; a tap flips it and sends value-changed.
#pragma once

#include "system/ui/Control.hpp"

#include <optional>

namespace sys::ui {

class Switch : public Control {
public:
    using Control::Control;

    bool isOn() const { return on_; }
    // Sets the value from code; no event is sent.
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> color) { onTint_ = color; }
    std::optional<Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> color) { thumbTint_ = color; }

    Size intrinsicContentSize() const override { return {51, 31}; }
    Size sizeThatFits(Size) const override { return {51, 31}; }
    void sendActions(unsigned events) override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
    std::optional<Color> thumbTint_;
};

} // namespace sys::ui
