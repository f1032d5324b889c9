#include "libs/notifications/Implementation/NotificationStateManager.hpp"

#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/foundation/Logger.hpp"
#include "libs/storage/TorvChronel/QueueScheduler.hpp"
#include "system/runtime/SerialQueue.hpp"

namespace torvusernotifications {
namespace {

sys::SerialQueue& storageQueue() {
    static sys::SerialQueue queue("usernotifications.storage");
    return queue;
}

sys::SerialQueue& updateQueue() {
    static sys::SerialQueue queue("usernotifications.state");
    return queue;
}

const tamblin::Logger& logger() {
    static const tamblin::Logger logger =
        tamblin::Logger::noop("UserNotifications", tamblin::LogLevel::error);
    return logger;
}

void trackStoreFailure(const lurkwell::Lurkwell& lurkwell, const char* category,
                       const char* description, std::exception_ptr error) {
    const std::string text = lurkwell::errorDescription(error);
    logger().error(std::string(description) + ": " + text);
    lurkwell.track(lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::error,
                                        {"persistence", category}, description,
                                        lurkwell::errorCodeText(error), {{"error", text}}),
                   __FILE__, __func__, __LINE__);
}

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

std::string statusText(AuthorizationStatus status) {
    return status == AuthorizationStatus::notDetermined ? "not_determined"
                                                        : std::string(rawValue(status));
}

} // namespace

persistence::Storage<NotificationState>
userNotificationsStorage(const StatePersistence& persistence, const lurkwell::Lurkwell& lurkwell) {
    return persistenceimplementation::checkedEncryptedStateStorage<NotificationState>(
        persistence, "TorvUserNotifications",
        std::make_shared<torvchronel::QueueScheduler>(storageQueue()), logger(), [&lurkwell] {
            lurkwell.track(
                lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::error,
                                     {"persistence", "write_state"},
                                     "The persistence key cannot encrypt the state; it is kept in "
                                     "memory for this run",
                                     std::nullopt, {{"error", "cannotEncryptData"}}),
                __FILE__, __func__, __LINE__);
        });
}

NotificationState getState(const persistence::Storage<NotificationState>& storage,
                           const lurkwell::Lurkwell& lurkwell) {
    try {
        return storage.get().value_or(NotificationState());
    } catch (...) {
        trackStoreFailure(lurkwell, "read_state", "Failed to read the persisted state",
                          std::current_exception());
        return NotificationState();
    }
}

void setState(const NotificationState& state,
              const persistence::Storage<NotificationState>& storage,
              const lurkwell::Lurkwell& lurkwell) {
    try {
        storage.set(state);
    } catch (...) {
        trackStoreFailure(lurkwell, "write_state", "Failed to persist the state",
                          std::current_exception());
    }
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
    updateQueue().post([self = shared_from_this(), status, options = std::move(options)] {
        self->update(status, options);
    });
}

void NotificationStateManager::update(AuthorizationStatus status,
                                      const std::set<AuthorizationOption>& options) {
    NotificationState changed;
    {
        const std::lock_guard lock(mutex_);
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

void NotificationStateManager::append(const std::vector<EventHandler>& eventHandlers) {
    const std::lock_guard lock(mutex_);
    state_.eventHandlers.insert(state_.eventHandlers.end(), eventHandlers.begin(),
                                eventHandlers.end());
}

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
    updateQueue().sync([] {});
}

} // namespace torvusernotifications
