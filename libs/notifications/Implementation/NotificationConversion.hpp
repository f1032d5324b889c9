// Conversions between the client's notification values and the system centre's requests,
// contents and triggers, and the next firing date of a request.
#pragma once

#include "libs/notifications/Interface/NotificationRequest.hpp"
#include "system/notifications/NotificationRequest.hpp"

#include <optional>

namespace torvusernotifications {

namespace un = sys::notifications;

un::NotificationRequest unNotificationRequest(const Request& request);
// Sets the title, the body, the sound (the default sound when there is none), a copy of the
// user info, the badge, the attachments, and the optional texts that are present.
un::NotificationContent unNotificationContent(const Content& content);
// `date` matches the year, month, day, hour, minute and second of the date in the device's time
// zone; `instantaneous` gives no trigger.
std::optional<un::NotificationTrigger> unNotificationTrigger(const Trigger& trigger);

// A missing trigger, or one that converts to none, becomes `instantaneous`.
Request requestFrom(const un::NotificationRequest& request);
// The texts the system always holds come back present (empty when never set).
Content contentFrom(const un::NotificationContent& content);
// A calendar trigger without a next date, and kinds the client does not know, give none.
std::optional<Trigger> triggerFrom(const un::NotificationTrigger& trigger);

// When the request's system trigger would fire if scheduled now; none without a time-interval
// or calendar trigger.
std::optional<sys::Date> nextTriggerDate(const Request& request);

} // namespace torvusernotifications
