/*
 * Keeps one device object for the process, created on first use, and announces orientation changes
 * through the default notification center.
 */
#include "system/ui/Device.hpp"

#include "system/foundation/HardwareModel.hpp"
#include "system/foundation/NotificationCenter.hpp"

namespace sys::ui {

Device& Device::current() {
    static Device device;
    return device;
}

std::string Device::model() const {
    return idiom_ == UserInterfaceIdiom::pad ? "iPad" : "iPhone";
}

std::string Device::modelIdentifier() const {
    return sys::hardwareModelIdentifier();
}

void Device::setOrientation(DeviceOrientation orientation) {
    if (orientation == orientation_) {
        return;
    }
    // Stored before posting, so an observer that reads orientation() gets the new value.
    orientation_ = orientation;
    sys::NotificationCenter::defaultCenter().post(deviceOrientationDidChangeNotification, this);
}

} // namespace sys::ui
