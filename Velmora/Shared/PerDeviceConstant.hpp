// Constraint constants for one kind of device, as a layout sets them for small phones, notched
// phones and tablets: setting one changes the constraint only on that kind of device.
#pragma once

#include "Velmora/Shared/VLScreen.hpp"
#include "system/ui/LayoutConstraint.hpp"

namespace velmora {

enum class PerDeviceConstant {
    iPhone4_Constant,        // screens at most 480 points high
    iPhone5_Constant,        // 568 points
    iPhoneX_Series_Constant, // 812 points only, not the 896-point screens
    iPad_Constant,
};

// Sets the constraint's constant to the value when the screen is that kind of device; on any
// other it does nothing.
void setPerDeviceConstant(sys::ui::LayoutConstraint& constraint, PerDeviceConstant device,
                          double value, const VLScreen& screen = VLScreen::current());

} // namespace velmora
