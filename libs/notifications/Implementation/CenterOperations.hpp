// The five operations of the live client on the system centre, in the client's values.
#pragma once

#include "libs/notifications/Interface/TorvUserNotifications.hpp"
#include "system/notifications/NotificationCenter.hpp"

#include <functional>
#include <set>
#include <vector>

namespace torvusernotifications {

struct Authorization {
    AuthorizationStatus authStatus = AuthorizationStatus::notDetermined;
    std::set<AuthorizationOption> authOptions;
};

struct CenterOperations {
    using Parameters = TorvUserNotifications::DeleteScheduledNotificationsParameters;

    // Fails with the centre's error; whether it was granted is not used.
    std::function<sys::Task<>(std::vector<AuthorizationOption>)> requestAuthorization;
    std::function<sys::Task<Authorization>()> authorization;
    // Keyed by identifier; a later request with the same identifier replaces an earlier one.
    std::function<sys::Task<TorvUserNotifications::Requests>()> pendingRequests;
    // Fails with the centre's error.
    std::function<sys::Task<NotificationID>(Request)> add;
    // Pending requests only; delivered ones stay.
    std::function<void(Parameters)> remove;

    static CenterOperations live(sys::notifications::NotificationCenter& center);
};

// badge 1, sound 2, alert 4, criticalAlert 16, providesAppNotificationSettings 32,
// provisional 64.
unsigned unAuthorizationOptions(const std::vector<AuthorizationOption>& options);
// Status: 0 notDetermined, 1 denied, 2 authorized, 3 provisional, 4 (ephemeral) authorized, any
// other notDetermined. Options: each setting that is enabled, the flag, and provisional for the
// statuses 2 to 4.
Authorization authorizationFrom(const sys::notifications::NotificationSettings& settings);

} // namespace torvusernotifications
