/*
 * Builds the two placeholder clients, one silent and one that reports its use. Small coroutine
 * helpers turn plain values, errors and empty results into the tasks that the client's function
 * types demand. The failing client keeps each operation the caller supplied and fills the gaps
 * with closures that report first and then answer or fail.
 */
#include "libs/notifications/Interface/TorvUserNotifications.hpp"

namespace torvusernotifications {
namespace {

const std::string typeName = "TorvUserNotifications";

// The value is taken by value so that it lives in the coroutine frame and not in the caller's
// expired temporary.
template <class T>
sys::Task<T> answer(T value) {
    co_return value;
}

// The unreachable co_return makes this function a coroutine, so the exception travels in the task
// instead of escaping from the call itself. T must be default-constructible for it to compile.
template <class T>
sys::Task<T> failure(std::string description) {
    throw UnimplementedCallError(description);
    co_return T{};
}

sys::Task<> done() {
    co_return;
}

} // namespace

TorvUserNotifications TorvUserNotifications::noop() {
    return TorvUserNotifications(
        [] { return answer(AuthorizationStatus::notDetermined); },
        [] { return answer(Requests{}); },
        [](std::vector<AuthorizationOption>) { return answer(AuthorizationStatus::notDetermined); },
        [](Request) { return answer(ID("")); }, [](DeleteScheduledNotificationsParameters) {},
        [](std::vector<EventHandler>) { return done(); });
}

// Each placeholder reports when it is called, before its task runs.
TorvUserNotifications TorvUserNotifications::failing(
    std::optional<Status> authorizationStatus, std::optional<Pending> scheduledNotificationRequests,
    std::optional<AskPermission> askUserForNotificationPermission,
    std::optional<Schedule> scheduleLocalNotification,
    std::optional<Delete> deleteScheduledNotifications,
    std::optional<Register> registerEventHandlers, lurkwell::IssueReporter report) {
    // Captures the reporter by copy because the closures outlive this call. It returns the text so
    // that one expression can both report and feed failure: the argument is evaluated before the
    // coroutine is entered.
    auto reporting = [report](const char* suffix) {
        const std::string description = typeName + suffix;
        report(description);
        return description;
    };
    // value_or builds its fallback closure even when an operation was supplied, which is harmless
    // since reporting happens only when a closure is called.
    return TorvUserNotifications(
        authorizationStatus.value_or([reporting] {
            reporting(".authorizationStatus");
            return answer(AuthorizationStatus::notDetermined);
        }),
        scheduledNotificationRequests.value_or([reporting] {
            // The reported name starts with "fetch", unlike the member's name, and InterfaceTests
            // compares it word for word.
            reporting(".fetchScheduledNotificationRequests");
            return answer(Requests{});
        }),
        askUserForNotificationPermission.value_or([reporting](std::vector<AuthorizationOption>) {
            return failure<AuthorizationStatus>(reporting(".askUserForNotificationPermission"));
        }),
        scheduleLocalNotification.value_or(
            [reporting](Request) { return failure<ID>(reporting(".scheduleLocalNotification")); }),
        deleteScheduledNotifications.value_or([reporting](DeleteScheduledNotificationsParameters) {
            reporting(".deleteScheduledNotifications");
        }),
        registerEventHandlers.value_or([reporting](std::vector<EventHandler>) {
            reporting(".registerEventHandlers");
            return done();
        }));
}

} // namespace torvusernotifications
