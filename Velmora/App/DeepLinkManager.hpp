// Deep links carried by push notifications under the key "dl": the parser that reads them from
// the launch options or a delivered notification, the manager that keeps the latest as the
// pending link, and the clean-up of the notification centre when the app goes to the background.
#pragma once

#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/URL.hpp"
#include "system/notifications/NotificationCenter.hpp"
#include "system/ui/Application.hpp"

#include <optional>

namespace velmora {

class DeepLinkManager {
public:
    explicit DeepLinkManager(sys::UserDefaults defaults)
        : defaults(std::move(defaults)) {}

    std::optional<sys::URL> deepLinkToHandle;
    sys::UserDefaults defaults;
};

namespace NotificationParser {

// The link of the remote notification that launched the app; none without one.
std::optional<sys::URL> deepLink(const std::optional<sys::ui::LaunchOptions>& launchOptions);
// The link of a delivered notification; none when its user information has a key that is not a
// text, or no URL text under "dl".
std::optional<sys::URL> deepLink(const sys::notifications::DeliveredNotification& notification);
// The link under "dl" of a user information whose keys are all texts.
std::optional<sys::URL> deepLink(const sys::notifications::UserInfo& userInfo);

} // namespace NotificationParser

namespace LocalNotificationsScheduler {

// Removes the delivered notifications, then the pending requests the centre reports.
void clearNotifications(sys::notifications::NotificationCenter& center =
                            sys::notifications::NotificationCenter::current());

} // namespace LocalNotificationsScheduler

} // namespace velmora
