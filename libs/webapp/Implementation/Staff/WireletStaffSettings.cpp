/*
 * Maps each staff key to a prefixed name and reads or writes the user defaults under it. The host
 * and the staff menu meet only through these entries, so both must go through fullKeyName.
 */
#include "libs/webapp/Implementation/Staff/WireletStaffSettings.hpp"

namespace wirelet {

std::string rawValue(StaffKey key) {
    // These texts are the names of stored entries: changing one leaves the values saved under the
    // old name unread. The switch has no default case, and "unknown" is reached only by a value
    // outside the enumerators.
    switch (key) {
    case StaffKey::shouldForceHardcodedWebApp:
        return "should_force_hardcoded_web_app";
    case StaffKey::isWebAppTestingModeVisible:
        return "is_web_app_testing_mode_visibile";
    case StaffKey::isShowingHardcodedWebApp:
        return "is_showing_hardcoded_web_app";
    case StaffKey::currentTrigger:
        return "current_trigger";
    case StaffKey::currentWebAppVersion:
        return "current_web_app_version";
    }
    return "unknown";
}

std::string fullKeyName(StaffKey key) {
    return "secret_menu_wirelet_" + rawValue(key);
}

std::optional<sys::PropertyListValue> WireletStaffSettings::storedValue(StaffKey key) const {
    return defaults_.object(fullKeyName(key));
}

void WireletStaffSettings::setStoredValue(std::optional<sys::PropertyListValue> value,
                                          StaffKey key) {
    if (value) {
        defaults_.set(std::move(*value), fullKeyName(key));
    } else {
        defaults_.removeObject(fullKeyName(key));
    }
}

bool WireletStaffSettings::storedFlag(const std::string& fullKey) const {
    const auto value = defaults_.object(fullKey);
    // Callers cannot tell a switch that was never set from one set to false.
    return value && value->as<bool>().value_or(false);
}

std::optional<std::string> WireletStaffSettings::storedText(StaffKey key) const {
    const auto value = storedValue(key);
    return value ? value->as<std::string>() : std::nullopt;
}

} // namespace wirelet
