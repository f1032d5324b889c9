/*
 * Maps the device kind to one flag of the screen and writes the constant if that flag is set.
 */
#include "Velmora/Shared/PerDeviceConstant.hpp"

namespace velmora {

void setPerDeviceConstant(sys::ui::LayoutConstraint& constraint, PerDeviceConstant device,
                          double value, const VLScreen& screen) {
    bool matches = false;
    switch (device) {
    case PerDeviceConstant::iPhone4_Constant:
        matches = screen.iPhone4;
        break;
    case PerDeviceConstant::iPhone5_Constant:
        matches = screen.iPhone5;
        break;
    case PerDeviceConstant::iPhoneX_Series_Constant:
        matches = screen.iPhoneX;
        break;
    case PerDeviceConstant::iPad_Constant:
        matches = screen.iPad;
        break;
    }
    // Without a match the former constant stays, so calls for several kinds can follow one another
    // on one constraint.
    if (matches) {
        constraint.setConstant(value);
    }
}

} // namespace velmora
