// The staff menu "Local Notifications": ask for permission, show the permission and the
// pending notifications, delete them all.
#pragma once

#include "libs/notifications/Implementation/CenterOperations.hpp"
#include "libs/notifications/Interface/TorvUserNotifications.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"

#include <string>

namespace torvusernotifications {

// Registers the menu once, at the staff level.
void registerSecretMenuItems(const TorvUserNotifications& client,
                             const CenterOperations& centerOperations,
                             const secretmenu::SecretMenu& secretMenu);

// "Status: <status>\n\nOptions:\n-<option>\n-<option>" (the options one per line).
std::string authorizationSettingsText(const Authorization& authorization);
// The requests by their next firing date (none first), each as "[<date>]\n\t<title>\n\t<body>
// \n--------------\n", joined by line feeds.
std::string scheduledNotificationsText(const TorvUserNotifications::Requests& requests);

} // namespace torvusernotifications
