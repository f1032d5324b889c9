// Holds the notification state for the process: the permission last seen, stored encrypted
// under "TorvUserNotifications", and the registered handlers. Every change of the permission is
// reported once, as "notification_permission_changed".
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/notifications/Implementation/CenterOperations.hpp"
#include "libs/notifications/Implementation/NotificationState.hpp"
#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/PersistenceImplementation/CheckedStateStorage.hpp"
#include "system/runtime/Task.hpp"

#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace torvusernotifications {

using StatePersistence = persistenceimplementation::StatePersistence;

// The store: encrypted JSON under the user-defaults key "TorvUserNotifications", written in
// batches on the serial queue "usernotifications.storage". A key that cannot encrypt is
// reported once through `lurkwell` and the state then lives in memory for the run.
persistence::Storage<NotificationState>
userNotificationsStorage(const StatePersistence& persistence, const lurkwell::Lurkwell& lurkwell);
// The stored state, or the default one when nothing (readable) is stored; a store that fails
// is reported as "persistence"/"read_state".
NotificationState getState(const persistence::Storage<NotificationState>& storage,
                           const lurkwell::Lurkwell& lurkwell);
// A store that fails is reported as "persistence"/"write_state"; there is no retry.
void setState(const NotificationState& state,
              const persistence::Storage<NotificationState>& storage,
              const lurkwell::Lurkwell& lurkwell);

class NotificationStateManager : public std::enable_shared_from_this<NotificationStateManager> {
public:
    using EventHandler = TorvUserNotifications::EventHandler;

    NotificationStateManager(vesko::VeskoWitness vesko, lurkwell::Lurkwell lurkwell,
                             persistence::Storage<NotificationState> storage,
                             NotificationState state);

    // Returns at once. The updates run one at a time in the order they were asked for, so an
    // older permission never overwrites a newer one; an update equal to the state does nothing.
    void updateAuthorization(AuthorizationStatus status, std::set<AuthorizationOption> options);
    // Returns at once: runs `read` in a task on the global queue, then updates to the permission
    // it answers as above (a read that fails changes nothing). The update counts as asked for
    // from this call on, so waitForUpdates also waits for the read.
    void refreshAuthorization(sys::Task<Authorization> read);
    void append(const std::vector<EventHandler>& eventHandlers);
    std::vector<EventHandler> currentEventHandlers() const;
    NotificationState state() const;
    // Waits until the updates asked for so far, the refreshes' reads included, have run (for tests
    // and shutdown).
    static void waitForUpdates();

private:
    void update(AuthorizationStatus status, const std::set<AuthorizationOption>& options);

    vesko::VeskoWitness vesko_;
    lurkwell::Lurkwell lurkwell_;
    persistence::Storage<NotificationState> storage_;
    mutable std::mutex mutex_;
    NotificationState state_;
};

} // namespace torvusernotifications
