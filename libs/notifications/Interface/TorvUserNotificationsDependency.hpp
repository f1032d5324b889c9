// The user-notifications client's key in the dependency registry, "userNotifications": previews
// get the no-op client, tests the failing one; there is no live value (the bootstrap builds it).
#pragma once

#include "libs/notifications/Interface/TorvUserNotifications.hpp"

namespace torvusernotifications {

struct TorvUserNotificationsKey {
    using Value = TorvUserNotifications;
    static constexpr const char* name = "userNotifications";
    static TorvUserNotifications testValue() { return TorvUserNotifications::failing(); }
    static TorvUserNotifications previewValue() { return TorvUserNotifications::noop(); }
};

} // namespace torvusernotifications
