// Stands for the platform's current device: idiom, orientation, system name and version, model
// and the hardware model identifier. Tests set what they need.
#pragma once

#include "system/ui/TraitCollection.hpp"

#include <string>

namespace sys::ui {

enum class DeviceOrientation {
    unknown,
    portrait,
    portraitUpsideDown,
    landscapeLeft,
    landscapeRight,
    faceUp,
    faceDown,
};

// The name of the notification posted when the orientation changes.
inline constexpr const char* deviceOrientationDidChangeNotification =
    "UIDeviceOrientationDidChangeNotification";

class Device {
public:
    static Device& current();

    UserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { idiom_ = idiom; }
    // "iPhone" or "iPad", after the idiom.
    std::string model() const;
    std::string name() const { return model(); }
    std::string systemName() const { return "iOS"; }
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    // The hardware model identifier ("iPhone14,2"), read anew on every call.
    std::string modelIdentifier() const;

    DeviceOrientation orientation() const { return orientation_; }
    // Sets the orientation and posts the change notification when it differs.
    void setOrientation(DeviceOrientation orientation);

private:
    Device() = default;

    UserInterfaceIdiom idiom_ = UserInterfaceIdiom::phone;
    std::string systemVersion_ = "17.0";
    DeviceOrientation orientation_ = DeviceOrientation::portrait;
};

} // namespace sys::ui
