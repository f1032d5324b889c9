/*
 * Assembles the state manager, the centre's delegate and the staff menu into one client made of
 * closures. A delegate call becomes a task on the global queue that runs the registered handlers
 * of the matching kind one after another and then calls the completion, where there is one. Status
 * reads and prompts go to the centre, and the permission they find is passed to the manager. The
 * order of construction matters: the stored state is read before the manager is made, and the
 * manager exists before the delegate's closures capture it.
 */
#include "libs/notifications/Implementation/TorvUserNotificationsLive.hpp"

#include "libs/notifications/Implementation/CenterOperations.hpp"
#include "libs/notifications/Implementation/NotificationSecretMenuItems.hpp"
#include "system/runtime/ThreadPool.hpp"

namespace torvusernotifications {
namespace {

using Manager = std::shared_ptr<NotificationStateManager>;
using Handler = TorvUserNotifications::EventHandler;

// `Case` selects the kind of handler; those of another kind are skipped. Each matching handler is
// awaited before the next starts, so they run in the order of registration.
template <class Case, class Argument>
sys::Task<> runHandlers(Manager manager, Argument argument) {
    // The list is a copy that lives in the coroutine frame for the whole loop, so a handler
    // registered while another is awaited is first seen by the next event.
    for (const Handler& handler : manager->currentEventHandlers()) {
        if (const auto* matching = std::get_if<Case>(&handler.kind)) {
            co_await matching->handle(argument);
        }
    }
}

// The options are the fixed ones given to `live`; handlers can delay the presentation but do not
// choose how it looks.
sys::Task<> presentIncoming(Manager manager, std::vector<PresentationOption> options,
                            Request request,
                            std::function<void(std::vector<PresentationOption>)> completion) {
    co_await runHandlers<Handler::IncomingNotification>(manager, std::move(request));
    completion(options);
}

// The completion comes last, so the system is told that the response is dealt with only after the
// matching handlers have finished.
sys::Task<> answerResponse(Manager manager, Response response, std::function<void()> completion) {
    co_await runHandlers<Handler::UserResponseToReceivedNotification>(manager, std::move(response));
    completion();
}

sys::Task<AuthorizationStatus> askPermission(CenterOperations operations, vesko::VeskoWitness vesko,
                                             Manager manager,
                                             std::vector<AuthorizationOption> options) {
    const Authorization before = co_await operations.authorization();
    // A decided permission is answered straight from the centre, without a prompt, an event or an
    // update of the state.
    if (before.authStatus != AuthorizationStatus::notDetermined) {
        co_return before.authStatus;
    }
    // What the request itself answers is not used. The permission is read again below because the
    // state needs the status and the options together.
    co_await operations.requestAuthorization(std::move(options));
    vesko._trackUserAction("notification_permission_requested", {});
    const Authorization after = co_await operations.authorization();
    manager->updateAuthorization(after.authStatus, after.authOptions);
    co_return after.authStatus;
}

// Every status read also feeds the manager. That update is only posted, so the caller may have its
// answer before the held state changes.
sys::Task<AuthorizationStatus> readStatus(CenterOperations operations, Manager manager) {
    const Authorization current = co_await operations.authorization();
    manager->updateAuthorization(current.authStatus, current.authOptions);
    co_return current.authStatus;
}

// Wraps a plain call as a task to fit the client's interface.
sys::Task<> appendHandlers(Manager manager, std::vector<Handler> handlers) {
    manager->append(handlers);
    co_return;
}

} // namespace

TorvUserNotifications live(DelegateStrategy delegateStrategy, const StatePersistence& persistence,
                           vesko::VeskoWitness vesko,
                           std::vector<PresentationOption> presentationOptions,
                           secretmenu::SecretMenu secretMenu, const lurkwell::Lurkwell& lurkwell) {
    const lurkwell::Lurkwell pulled =
        lurkwell.pullback(std::vector<std::string>{"user_notifications"});
    const auto storage = userNotificationsStorage(persistence, pulled);
    const Manager manager = std::make_shared<NotificationStateManager>(vesko, pulled, storage,
                                                                       getState(storage, pulled));

    const auto delegate = UserNotificationCenter::make(
        [manager, presentationOptions](Request request, auto completion) {
            // The delegate call returns without waiting for the handlers, and the completion
            // travels with the task. It is therefore called off the main thread, and
            // UserNotificationCenter brings it back there.
            sys::spawn(sys::globalQueue(), presentIncoming(manager, presentationOptions,
                                                           std::move(request), completion));
        },
        [manager, vesko](Response response, std::function<void()> completion) {
            const tamblin::JSONValue::Object info{
                {"notification_id", response.notification.notificationID.rawValue},
                {"notification_user_info", tamblin::JSONValue::object(veskoUserInfo(
                                               response.notification.content.currentUserInfo()))}};
            // The task gets its own copy of the response, and the event below is tracked without
            // waiting for the handlers.
            sys::spawn(sys::globalQueue(), answerResponse(manager, response, completion));
            vesko._trackUserAction("app_activated_from_notification", info);
        },
        [manager](std::optional<Request> request) {
            // Handlers receive an empty optional when the settings were opened without a
            // notification. There is no completion to call here.
            sys::spawn(sys::globalQueue(),
                       runHandlers<Handler::ShowNotificationSettings>(manager, std::move(request)));
        },
        delegateStrategy);

    // Uses the delegate's own centre, so that the operations and the delegate calls concern the
    // same one.
    CenterOperations operations = CenterOperations::live(delegate->center());
    // The centre operations keep the delegate alive for as long as the client lives.
    operations.remove = [remove = operations.remove, delegate](auto parameters) {
        // This `remove` is the earlier operation, copied by the capture before the assignment, so
        // the wrapper does not call itself.
        remove(std::move(parameters));
    };
    manager->refreshAuthorization(operations.authorization());

    // These closures must copy `operations` after `remove` has been wrapped. The centre is given
    // only a weak pointer to the delegate, so a client built from earlier copies would not keep it
    // alive.
    TorvUserNotifications client(
        [operations, manager] { return readStatus(operations, manager); },
        operations.pendingRequests,
        [operations, vesko, manager](std::vector<AuthorizationOption> options) {
            return askPermission(operations, vesko, manager, std::move(options));
        },
        operations.add, operations.remove,
        [manager](std::vector<Handler> handlers) {
            return appendHandlers(manager, std::move(handlers));
        });
    registerSecretMenuItems(client, operations, secretMenu);
    return client;
}

} // namespace torvusernotifications
