/*
 * Keeps the permission last seen and the registered handlers behind one mutex, and reports and
 * stores the permission when it changes. Updates are posted to a queue shared by the whole
 * process, where each is compared with the held state before anything is tracked or written. A
 * refresh awaits its read first and then joins the same path. Handlers skip the queue: they are
 * appended and copied out directly under the mutex.
 */
#include "libs/notifications/Implementation/NotificationStateManager.hpp"

#include "libs/diagnostics/StateStorageSupport.hpp"

namespace torvusernotifications {
namespace {

// Created at the first call and shared by every manager in the process, which is why
// waitForUpdates can be static.
lurkwell::StateStorageSupport& support() {
    static lurkwell::StateStorageSupport support("usernotifications", "UserNotifications");
    return support;
}

// Holding the shared pointer keeps the manager alive until the read has answered. The result is
// then posted as an ordinary update, so it passes the same comparison as the others.
sys::Task<> refresh(std::shared_ptr<NotificationStateManager> manager,
                    sys::Task<Authorization> read) {
    // If the read throws, the coroutine ends here and the held state stays as it was.
    const Authorization current = co_await std::move(read);
    manager->updateAuthorization(current.authStatus, current.authOptions);
}

// The analytics names are spelled out here, apart from the raw texts used for storage. The switch
// has no default, so a new option needs its own case or it is left out of the event.
tamblin::JSONValue::Array optionTexts(const std::set<AuthorizationOption>& options) {
    tamblin::JSONValue::Array texts;
    for (const AuthorizationOption option : options) {
        switch (option) {
        case AuthorizationOption::badge:
            texts.emplace_back("badge");
            break;
        case AuthorizationOption::sound:
            texts.emplace_back("sound");
            break;
        case AuthorizationOption::alert:
            texts.emplace_back("alert");
            break;
        case AuthorizationOption::criticalAlert:
            texts.emplace_back("critical_alert");
            break;
        case AuthorizationOption::providesAppNotificationSettings:
            texts.emplace_back("provides_app_notification_settings");
            break;
        case AuthorizationOption::provisional:
            texts.emplace_back("provisional");
            break;
        }
    }
    return texts;
}

// Only notDetermined gets a spelling of its own; the other statuses are reported by their raw
// text.
std::string statusText(AuthorizationStatus status) {
    return status == AuthorizationStatus::notDetermined ? "not_determined"
                                                        : std::string(rawValue(status));
}

} // namespace

persistence::Storage<NotificationState>
userNotificationsStorage(const StatePersistence& persistence, const lurkwell::Lurkwell& lurkwell) {
    return support().storage<NotificationState>(persistence, "TorvUserNotifications", lurkwell);
}

NotificationState getState(const persistence::Storage<NotificationState>& storage,
                           const lurkwell::Lurkwell& lurkwell) {
    return support().read(storage, lurkwell);
}

void setState(const NotificationState& state,
              const persistence::Storage<NotificationState>& storage,
              const lurkwell::Lurkwell& lurkwell) {
    support().write(state, storage, lurkwell);
}

NotificationStateManager::NotificationStateManager(vesko::VeskoWitness vesko,
                                                   lurkwell::Lurkwell lurkwell,
                                                   persistence::Storage<NotificationState> storage,
                                                   NotificationState state)
    : vesko_(std::move(vesko))
    , lurkwell_(std::move(lurkwell))
    , storage_(std::move(storage))
    , state_(std::move(state)) {}

void NotificationStateManager::updateAuthorization(AuthorizationStatus status,
                                                   std::set<AuthorizationOption> options) {
    // The captured pointer keeps the manager alive until the job has run. shared_from_this needs
    // an owning shared_ptr, so a manager must be created with make_shared or the like, and this
    // cannot be called from its constructor.
    support().updateQueue().post([self = shared_from_this(), status, options = std::move(options)] {
        self->update(status, options);
    });
}

void NotificationStateManager::refreshAuthorization(sys::Task<Authorization> read) {
    support().spawnUpdate(refresh(shared_from_this(), std::move(read)));
}

void NotificationStateManager::update(AuthorizationStatus status,
                                      const std::set<AuthorizationOption>& options) {
    // Copied under the lock and used after it is released, so readers of the state do not wait for
    // analytics or storage. The copy carries the handlers too, which encoding leaves out.
    NotificationState changed;
    {
        const std::lock_guard lock(mutex_);
        // Both parts must match to stop here. Going from {alert} to {alert, sound} under the same
        // status is still a change, while a second {alert, sound} sends no event and writes
        // nothing.
        if (state_.authorizationStatus == status && state_.authorizationOptions == options) {
            return;
        }
        state_.authorizationStatus = status;
        state_.authorizationOptions = options;
        changed = state_;
    }
    vesko_._trackUserAction(
        "notification_permission_changed",
        {{"authorization_status", statusText(status)},
         {"authorization_options", tamblin::JSONValue::array(optionTexts(options))}});
    setState(changed, storage_, lurkwell_);
}

// Adds to the end without looking for duplicates, so a handler registered twice runs twice for one
// event.
void NotificationStateManager::append(const std::vector<EventHandler>& eventHandlers) {
    const std::lock_guard lock(mutex_);
    state_.eventHandlers.insert(state_.eventHandlers.end(), eventHandlers.begin(),
                                eventHandlers.end());
}

// Returns a copy so that the caller can await handlers without holding the mutex; a handler may
// then append others without a deadlock.
std::vector<NotificationStateManager::EventHandler>
NotificationStateManager::currentEventHandlers() const {
    const std::lock_guard lock(mutex_);
    return state_.eventHandlers;
}

NotificationState NotificationStateManager::state() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

void NotificationStateManager::waitForUpdates() {
    support().waitForUpdates();
}

} // namespace torvusernotifications
