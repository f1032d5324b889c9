#include "libs/tracking/Implementation/TrackingStateManager.hpp"

#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/foundation/Logger.hpp"
#include "libs/storage/TorvChronel/QueueScheduler.hpp"
#include "system/runtime/SerialQueue.hpp"

namespace torvusertracking {
namespace {

sys::SerialQueue& storageQueue() {
    static sys::SerialQueue queue("usertracking.storage");
    return queue;
}

sys::SerialQueue& updateQueue() {
    static sys::SerialQueue queue("usertracking.state");
    return queue;
}

const tamblin::Logger& logger() {
    static const tamblin::Logger logger =
        tamblin::Logger::noop("UserTracking", tamblin::LogLevel::error);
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

const char* analyticsText(AuthorizationStatus status) {
    switch (status) {
    case AuthorizationStatus::notDetermined:
        return "not_determined";
    case AuthorizationStatus::restricted:
        return "restricted";
    case AuthorizationStatus::denied:
        return "denied";
    case AuthorizationStatus::authorized:
        return "authorized";
    }
    return "";
}

} // namespace

persistence::Storage<TrackingState> userTrackingStorage(const StatePersistence& persistence,
                                                        const lurkwell::Lurkwell& lurkwell) {
    return persistenceimplementation::checkedEncryptedStateStorage<TrackingState>(
        persistence, "TorvUserTracking",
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

TrackingState getState(const persistence::Storage<TrackingState>& storage,
                       const lurkwell::Lurkwell& lurkwell) {
    try {
        return storage.get().value_or(TrackingState());
    } catch (...) {
        trackStoreFailure(lurkwell, "read_state", "Failed to read the persisted state",
                          std::current_exception());
        return TrackingState();
    }
}

void setState(const TrackingState& state, const persistence::Storage<TrackingState>& storage,
              const lurkwell::Lurkwell& lurkwell) {
    try {
        storage.set(state);
    } catch (...) {
        trackStoreFailure(lurkwell, "write_state", "Failed to persist the state",
                          std::current_exception());
    }
}

TrackingStateManager::TrackingStateManager(vesko::VeskoWitness vesko, lurkwell::Lurkwell lurkwell,
                                           persistence::Storage<TrackingState> storage,
                                           TrackingState state)
    : vesko_(std::move(vesko))
    , lurkwell_(std::move(lurkwell))
    , storage_(std::move(storage))
    , state_(state) {}

void TrackingStateManager::updateAuthorizationStatus(AuthorizationStatus status) {
    updateQueue().post([self = shared_from_this(), status] { self->update(status); });
}

void TrackingStateManager::update(AuthorizationStatus status) {
    {
        const std::lock_guard lock(mutex_);
        if (state_.authorizationStatus == status) {
            return;
        }
        state_.authorizationStatus = status;
    }
    vesko_._trackUserAction("tracking_permission_changed",
                            {{"tracking_authorization_status", analyticsText(status)}});
    // Saved under the lock, so the store receives the states in the order they were made.
    const std::lock_guard lock(mutex_);
    setState(state_, storage_, lurkwell_);
}

bool TrackingStateManager::hasReceivedASAAttributionToken() const {
    const std::lock_guard lock(mutex_);
    return state_.hasReceivedASAAttributionToken;
}

void TrackingStateManager::markASAAttributionTokenReceived() {
    const std::lock_guard lock(mutex_);
    if (state_.hasReceivedASAAttributionToken) {
        return;
    }
    state_.hasReceivedASAAttributionToken = true;
    setState(state_, storage_, lurkwell_);
}

TrackingState TrackingStateManager::state() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

void TrackingStateManager::waitForUpdates() const {
    updateQueue().sync([] {});
}

} // namespace torvusertracking
