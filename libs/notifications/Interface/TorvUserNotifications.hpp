// The user-notifications client: asks for permission to notify, reads the permission, schedules,
// lists and deletes local notifications, and registers handlers for delivered notifications.
// A record of function objects, copied freely and callable from any thread.
#pragma once

#include "libs/diagnostics/UnimplementedCall.hpp"
#include "libs/notifications/Interface/NotificationEnumerations.hpp"
#include "libs/notifications/Interface/NotificationRequest.hpp"
#include "system/runtime/Task.hpp"

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace torvusernotifications {

// What a failing client's unimplemented operation fails with.
class UnimplementedCallError : public std::runtime_error {
public:
    explicit UnimplementedCallError(const std::string& description)
        : std::runtime_error("Unimplemented: " + description) {}
};

struct TorvUserNotifications {
    using ID = NotificationID;
    using ActionID = torvusernotifications::ActionID;
    using Content = torvusernotifications::Content;
    using Trigger = torvusernotifications::Trigger;
    using Request = torvusernotifications::Request;
    using Response = torvusernotifications::Response;
    using AuthorizationOption = torvusernotifications::AuthorizationOption;
    using AuthorizationStatus = torvusernotifications::AuthorizationStatus;
    using PresentationOption = torvusernotifications::PresentationOption;
    using Requests = std::unordered_map<ID, Request>;

    // A handler the app registers; each is awaited before the next one runs.
    struct EventHandler {
        struct IncomingNotification {
            std::function<sys::Task<>(Request)> handle;
        };
        struct UserResponseToReceivedNotification {
            std::function<sys::Task<>(Response)> handle;
        };
        struct ShowNotificationSettings {
            std::function<sys::Task<>(std::optional<Request>)> handle;
        };
        std::variant<IncomingNotification, UserResponseToReceivedNotification,
                     ShowNotificationSettings>
            kind;
    };

    // Which pending notifications to delete.
    struct DeleteScheduledNotificationsParameters {
        struct MatchingIDs {
            std::unordered_set<ID> ids;
        };
        struct All {};
        std::variant<MatchingIDs, All> kind;

        static DeleteScheduledNotificationsParameters matchingIDs(std::unordered_set<ID> ids) {
            return {MatchingIDs{std::move(ids)}};
        }
        static DeleteScheduledNotificationsParameters all() { return {All{}}; }
    };

    using AskPermission =
        std::function<sys::Task<AuthorizationStatus>(std::vector<AuthorizationOption>)>;
    using Schedule = std::function<sys::Task<ID>(Request)>;
    using Delete = std::function<void(DeleteScheduledNotificationsParameters)>;
    using Register = std::function<sys::Task<>(std::vector<EventHandler>)>;
    using Status = std::function<sys::Task<AuthorizationStatus>()>;
    using Pending = std::function<sys::Task<Requests>()>;

    TorvUserNotifications(Status authorizationStatus, Pending scheduledNotificationRequests,
                          AskPermission askUserForNotificationPermission,
                          Schedule scheduleLocalNotification, Delete deleteScheduledNotifications,
                          Register registerEventHandlers)
        : _askUserForNotificationPermission(std::move(askUserForNotificationPermission))
        , _scheduleLocalNotification(std::move(scheduleLocalNotification))
        , _deleteScheduledNotifications(std::move(deleteScheduledNotifications))
        , _registerEventHandlers(std::move(registerEventHandlers))
        , authorizationStatus(std::move(authorizationStatus))
        , scheduledNotificationRequests(std::move(scheduledNotificationRequests)) {}

    sys::Task<AuthorizationStatus>
    askUserForNotificationPermission(std::vector<AuthorizationOption> options) const {
        return _askUserForNotificationPermission(std::move(options));
    }
    sys::Task<ID> scheduleLocalNotification(Request request) const {
        return _scheduleLocalNotification(std::move(request));
    }
    void deleteScheduledNotifications(DeleteScheduledNotificationsParameters parameters) const {
        _deleteScheduledNotifications(std::move(parameters));
    }
    sys::Task<> registerEventHandlers(std::vector<EventHandler> handlers) const {
        return _registerEventHandlers(std::move(handlers));
    }

    // Permission request answers notDetermined, scheduling an identifier with empty text, the
    // status notDetermined, the pending list nothing; deletion and registration do nothing.
    static TorvUserNotifications noop();
    // Each operation left out reports "TorvUserNotifications.<operation>" and then answers
    // notDetermined / an empty map, fails with UnimplementedCallError, or returns.
    static TorvUserNotifications
    failing(std::optional<Status> authorizationStatus = std::nullopt,
            std::optional<Pending> scheduledNotificationRequests = std::nullopt,
            std::optional<AskPermission> askUserForNotificationPermission = std::nullopt,
            std::optional<Schedule> scheduleLocalNotification = std::nullopt,
            std::optional<Delete> deleteScheduledNotifications = std::nullopt,
            std::optional<Register> registerEventHandlers = std::nullopt,
            lurkwell::IssueReporter report = lurkwell::reportUnimplementedCall);

    AskPermission _askUserForNotificationPermission;
    Schedule _scheduleLocalNotification;
    Delete _deleteScheduledNotifications;
    Register _registerEventHandlers;
    Status authorizationStatus;
    Pending scheduledNotificationRequests;
};

} // namespace torvusernotifications
