// The live user-notifications client, built once by the bootstrap: the system centre, the
// permission state and its store, the centre's delegate and the staff menu items.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/notifications/Implementation/NotificationStateManager.hpp"
#include "libs/notifications/Implementation/UserNotificationCenter.hpp"
#include "libs/notifications/Interface/TorvUserNotifications.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"

#include <vector>

namespace torvusernotifications {

// Every diagnostic event goes through `lurkwell` under "user_notifications"; every analytics
// event through `vesko`'s trackUserAction. The permission is refreshed once at launch (without
// waiting), after every prompt and at every status read.
TorvUserNotifications live(DelegateStrategy delegateStrategy, const StatePersistence& persistence,
                           vesko::VeskoWitness vesko,
                           std::vector<PresentationOption> presentationOptions,
                           secretmenu::SecretMenu secretMenu, const lurkwell::Lurkwell& lurkwell);

} // namespace torvusernotifications
