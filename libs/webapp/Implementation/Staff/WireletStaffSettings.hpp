// The host's staff state in the user defaults, under "secret_menu_wirelet_<key>": two switches
// (force the built-in web app; show the web app's testing mode) and three values describing the
// running host (the trigger being evaluated, whether the built-in copy is shown, the version).
#pragma once

#include "system/defaults/UserDefaults.hpp"

#include <optional>
#include <string>

namespace wirelet {

enum class StaffKey {
    shouldForceHardcodedWebApp,
    isWebAppTestingModeVisible,
    isShowingHardcodedWebApp,
    currentTrigger,
    currentWebAppVersion,
};

// "should_force_hardcoded_web_app", ... ("is_web_app_testing_mode_visibile" is spelled so).
std::string rawValue(StaffKey key);
// "secret_menu_wirelet_" followed by the raw value.
std::string fullKeyName(StaffKey key);

// A handle on the store; copies share it. Any thread.
class WireletStaffSettings {
public:
    explicit WireletStaffSettings(sys::UserDefaults defaults = sys::UserDefaults::standard())
        : defaults_(std::move(defaults)) {}

    std::optional<sys::PropertyListValue> storedValue(StaffKey key) const;
    // None removes the entry.
    void setStoredValue(std::optional<sys::PropertyListValue> value, StaffKey key);
    // The stored truth value; false when nothing or something else is stored.
    bool storedFlag(StaffKey key) const { return storedFlag(fullKeyName(key)); }
    bool storedFlag(const std::string& fullKey) const;
    // The stored text; none when nothing or something else is stored.
    std::optional<std::string> storedText(StaffKey key) const;

private:
    sys::UserDefaults defaults_;
};

} // namespace wirelet
