// Stands for the platform's notification request: its content and its trigger.
#pragma once

#include "system/foundation/Date.hpp"
#include "system/notifications/DateComponents.hpp"
#include "system/notifications/UserInfoValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sys::notifications {

struct NotificationAttachment {
    std::string identifier;
    std::string url;
    friend bool operator==(const NotificationAttachment&, const NotificationAttachment&) = default;
};

struct NotificationSound {
    std::string name;
    // The system's default sound, named "default".
    static NotificationSound defaultSound() { return {"default"}; }
    friend bool operator==(const NotificationSound&, const NotificationSound&) = default;
};

// As on the platform, the texts and the summary count are never absent: unset, they are empty
// and 0.
struct NotificationContent {
    std::string title;
    std::string subtitle;
    std::string body;
    std::vector<NotificationAttachment> attachments;
    UserInfo userInfo;
    std::optional<std::int64_t> badge;
    std::string categoryIdentifier;
    std::string launchImageName;
    std::optional<NotificationSound> sound;
    std::string threadIdentifier;
    std::string summaryArgument;
    std::int64_t summaryArgumentCount = 0;
    std::optional<std::string> targetContentIdentifier;
};

struct TimeIntervalTrigger {
    double timeInterval = 0;
    bool repeats = false;
};

struct CalendarTrigger {
    DateComponents dateComponents;
    bool repeats = false;
};

// A trigger of a kind the notification libraries do not make (a region, for instance).
struct LocationTrigger {
    bool repeats = false;
};

// The trigger of a notification the push service delivered (a remote notification); the
// notification libraries never make one.
struct PushNotificationTrigger {
    bool repeats = false;
};

using NotificationTrigger =
    std::variant<TimeIntervalTrigger, CalendarTrigger, LocationTrigger, PushNotificationTrigger>;

struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    std::optional<NotificationTrigger> trigger; // none: delivered at once
};

} // namespace sys::notifications
