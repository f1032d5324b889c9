/*
 * Keeps one tracking state in memory and in the store, and reports changes of the permission.
 * Status updates are posted to a queue, where update() compares, changes the state, sends the
 * event and saves; the token flag is set and saved directly on the calling thread. One mutex
 * guards the state for both paths. The support object serves the whole process, so waitForUpdates
 * covers the work of every manager and not of a single one.
 */
#include "libs/tracking/Implementation/TrackingStateManager.hpp"

#include "libs/diagnostics/StateStorageSupport.hpp"

#include <string>

namespace torvusertracking {
namespace {

// Built on first use, which the language makes thread-safe for a local static; storage access and
// the update queue all go through this one instance.
lurkwell::StateStorageSupport& support() {
    static lurkwell::StateStorageSupport support("usertracking", "UserTracking");
    return support;
}

std::string analyticsText(AuthorizationStatus status) {
    // Only notDetermined is spelled differently for analytics; the others use their case name, so
    // denied is sent as "denied".
    return status == AuthorizationStatus::notDetermined ? "not_determined" : caseName(status);
}

} // namespace

persistence::Storage<TrackingState> userTrackingStorage(const StatePersistence& persistence,
                                                        const lurkwell::Lurkwell& lurkwell) {
    return support().storage<TrackingState>(persistence, "TorvUserTracking", lurkwell);
}

TrackingState getState(const persistence::Storage<TrackingState>& storage,
                       const lurkwell::Lurkwell& lurkwell) {
    return support().read(storage, lurkwell);
}

void setState(const TrackingState& state, const persistence::Storage<TrackingState>& storage,
              const lurkwell::Lurkwell& lurkwell) {
    support().write(state, storage, lurkwell);
}

TrackingStateManager::TrackingStateManager(vesko::VeskoWitness vesko, lurkwell::Lurkwell lurkwell,
                                           persistence::Storage<TrackingState> storage,
                                           TrackingState state)
    : vesko_(std::move(vesko))
    , lurkwell_(std::move(lurkwell))
    , storage_(std::move(storage))
    , state_(state) {}

void TrackingStateManager::updateAuthorizationStatus(AuthorizationStatus status) {
    // The captured shared_ptr keeps the manager alive until the update has run. The manager must
    // therefore be owned by a shared_ptr, or shared_from_this throws.
    support().updateQueue().post([self = shared_from_this(), status] { self->update(status); });
}

void TrackingStateManager::update(AuthorizationStatus status) {
    {
        // Compares and changes in one locked step, then releases the lock so that the analytics
        // closure does not run while it is held.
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
    // Saves the state as it is now: if the token flag was set since the first lock, {authorized,
    // true} is written and not an outdated {authorized, false}.
    setState(state_, storage_, lurkwell_);
}

bool TrackingStateManager::hasReceivedASAAttributionToken() const {
    const std::lock_guard lock(mutex_);
    return state_.hasReceivedASAAttributionToken;
}

void TrackingStateManager::markASAAttributionTokenReceived() {
    const std::lock_guard lock(mutex_);
    // The flag only goes from false to true, so a repeated call has nothing to save.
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

void TrackingStateManager::spawnUpdate(sys::Task<> task) {
    support().spawnUpdate(std::move(task));
}

void TrackingStateManager::waitForUpdates() {
    support().waitForUpdates();
}

} // namespace torvusertracking
