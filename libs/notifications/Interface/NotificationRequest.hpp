// One local notification to schedule, and the user's answer to a delivered one.
#pragma once

#include "libs/notifications/Interface/NotificationContent.hpp"
#include "libs/notifications/Interface/NotificationIdentifiers.hpp"
#include "libs/notifications/Interface/NotificationTrigger.hpp"

namespace torvusernotifications {

// Arguments are moved in, but a request built from a copied Content still shares that content's
// user-info box.
struct Request {
    Request(NotificationID notificationID, Content content, Trigger trigger)
        : notificationID(std::move(notificationID))
        , content(std::move(content))
        , trigger(std::move(trigger)) {}

    NotificationID notificationID;
    Content content;
    Trigger trigger;
};

// Pairs a request with the chosen action. An actionID for which isDefaultAction and
// isDismissAction are both false is neither of the system's two actions.
struct Response {
    Response(Request notification, ActionID actionID)
        : notification(std::move(notification))
        , actionID(std::move(actionID)) {}

    Request notification;
    ActionID actionID;
};

} // namespace torvusernotifications
