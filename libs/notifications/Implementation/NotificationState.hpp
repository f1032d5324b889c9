// The notification permission last seen (kept across launches) and the event handlers the app
// registered (kept for the run only).
#pragma once

#include "libs/notifications/Interface/TorvUserNotifications.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <set>
#include <vector>

namespace torvusernotifications {

struct NotificationState {
    std::vector<TorvUserNotifications::EventHandler> eventHandlers;
    AuthorizationStatus authorizationStatus = AuthorizationStatus::notDetermined;
    std::set<AuthorizationOption> authorizationOptions;

    NotificationState() = default;
    // {"authorizationStatus": <raw text>, "authorizationOptions": [<raw texts>]}, both required;
    // the handlers are never stored and a decoded state has none.
    explicit NotificationState(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

} // namespace torvusernotifications
