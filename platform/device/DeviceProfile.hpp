// The facts of the device the app runs on, where the phone platform would give them: a JSON
// settings file named by VELMORA_DEVICE_PROFILE, with environment values over it, and the
// stand-ins' own settings (hardware model, device idiom and system version) under both.
#pragma once

#include "system/ui/TraitCollection.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tilvane {

struct DeviceProfile {
    // Kernel values "hw.machine", "hw.model" and "kern.osversion"; absent is a failed query.
    std::optional<std::string> modelIdentifier;
    std::optional<std::string> hardwareModel;
    std::optional<std::string> osBuild;
    // The device's model text ("iPhone", "iPad", "iPod touch").
    std::string model;
    sys::ui::UserInterfaceIdiom idiom = sys::ui::UserInterfaceIdiom::phone;
    std::string systemVersion;
    std::string localeIdentifier;
    // Most preferred first; may be empty.
    std::vector<std::string> preferredLanguages;
    std::string timeZoneIdentifier;
    // The first cellular provider, when the device has one.
    struct Carrier {
        std::optional<std::string> name;
        std::optional<std::string> isoCountryCode;
    };
    std::optional<Carrier> carrier;

    // The profile of this run. The file's members: "modelIdentifier", "hardwareModel",
    // "osBuild", "model", "idiom" ("phone" or "pad"), "systemVersion", "locale",
    // "preferredLanguages", "timeZone", "carrier" {"name", "isoCountryCode"}. Environment values
    // over the file: VELMORA_DEVICE_MODEL, VELMORA_LOCALE, VELMORA_TIME_ZONE,
    // VELMORA_CARRIER_NAME, VELMORA_CARRIER_ISO. A file that cannot be read or is not a JSON
    // object is reported on the standard error and left out.
    static DeviceProfile current();
};

} // namespace tilvane
