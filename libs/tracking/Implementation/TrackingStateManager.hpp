// Holds the tracking state for the process, stored encrypted under "TorvUserTracking"; every
// change of the permission is reported once, as "tracking_permission_changed".
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/PersistenceImplementation/CheckedStateStorage.hpp"
#include "libs/tracking/Implementation/TrackingState.hpp"
#include "system/runtime/Task.hpp"

#include <memory>
#include <mutex>

namespace torvusertracking {

using StatePersistence = persistenceimplementation::StatePersistence;

// Encrypted JSON under the user-defaults key "TorvUserTracking", written in batches on the
// serial queue "usertracking.storage". A key that cannot encrypt is reported once through
// `lurkwell` and the state then lives in memory for the run.
persistence::Storage<TrackingState> userTrackingStorage(const StatePersistence& persistence,
                                                        const lurkwell::Lurkwell& lurkwell);
// The stored state, or the default one; a store that fails is reported as
// "persistence"/"read_state".
TrackingState getState(const persistence::Storage<TrackingState>& storage,
                       const lurkwell::Lurkwell& lurkwell);
// A store that fails is reported as "persistence"/"write_state"; there is no retry.
void setState(const TrackingState& state, const persistence::Storage<TrackingState>& storage,
              const lurkwell::Lurkwell& lurkwell);

class TrackingStateManager : public std::enable_shared_from_this<TrackingStateManager> {
public:
    TrackingStateManager(vesko::VeskoWitness vesko, lurkwell::Lurkwell lurkwell,
                         persistence::Storage<TrackingState> storage, TrackingState state);

    // Returns at once. Updates run one at a time in the order they were asked for, so an older
    // status never overwrites a newer one; a status equal to the stored one does nothing.
    void updateAuthorizationStatus(AuthorizationStatus status);
    bool hasReceivedASAAttributionToken() const;
    // Sets the flag and saves the state, the first time only.
    void markASAAttributionTokenReceived();
    TrackingState state() const;
    // Starts `task` on the global queue as one of the updates, for work that ends in a change of
    // the state (an attribution): waitForUpdates waits for it to end.
    static void spawnUpdate(sys::Task<> task);
    // Waits until the updates asked for or started so far have run (for tests and shutdown).
    static void waitForUpdates();

private:
    void update(AuthorizationStatus status);

    vesko::VeskoWitness vesko_;
    lurkwell::Lurkwell lurkwell_;
    persistence::Storage<TrackingState> storage_;
    mutable std::mutex mutex_;
    TrackingState state_;
};

} // namespace torvusertracking
