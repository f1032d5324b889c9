/*
 * Reads a link out of a notification's user information and clears the notification centre. The
 * launch options and a delivered notification are both reduced to the same user information, so
 * the rules for a valid link sit in one overload. Any input that does not fit gives an empty
 * result instead of an error.
 */
#include "Velmora/App/DeepLinkManager.hpp"

namespace velmora {

namespace NotificationParser {

std::optional<sys::URL> deepLink(const std::optional<sys::ui::LaunchOptions>& launchOptions) {
    if (!launchOptions) {
        return std::nullopt;
    }
    const auto entry = launchOptions->find(sys::ui::LaunchOptionsKey::remoteNotification);
    if (entry == launchOptions->end()) {
        return std::nullopt;
    }
    // The pointer form of any_cast gives null for an entry of another type, where the reference
    // form would throw.
    const auto* userInfo = std::any_cast<sys::notifications::UserInfo>(&entry->second);
    return userInfo ? deepLink(*userInfo) : std::nullopt;
}

std::optional<sys::URL> deepLink(const sys::notifications::DeliveredNotification& notification) {
    return deepLink(notification.request.content.userInfo);
}

std::optional<sys::URL> deepLink(const sys::notifications::UserInfo& userInfo) {
    const sys::notifications::UserInfoValue* link = nullptr;
    for (const auto& [key, value] : userInfo) {
        const auto* text = std::get_if<std::string>(&key);
        if (!text) {
            // A key that is not text rejects the whole dictionary, even when "dl" was already
            // found. That is why the loop runs to the end instead of stopping at the link.
            return std::nullopt;
        }
        if (*text == "dl") {
            link = &value;
        }
    }
    const auto* text = link ? std::get_if<std::string>(&link->value) : nullptr;
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return sys::URL::fromString(*text);
}

} // namespace NotificationParser

namespace LocalNotificationsScheduler {

void clearNotifications(sys::notifications::NotificationCenter& center) {
    center.removeAllDeliveredNotifications();
    center.getPendingNotificationRequests(
        [&center](const std::vector<sys::notifications::NotificationRequest>& requests) {
            std::vector<std::string> identifiers;
            for (const auto& request : requests) {
                identifiers.push_back(request.identifier);
            }
            center.removePendingNotificationRequests(identifiers);
        });
}

} // namespace LocalNotificationsScheduler

} // namespace velmora
