// The one object behind the analytics facade: owns the components, starts them in their fixed
// order from one configuration, keeps the user info up to date and reports its changes, and
// turns track calls into payloads for the event manager.
#pragma once

#include "libs/analytics/Sources/Core/APIManager/VeskoAPIManager.hpp"
#include "libs/analytics/Sources/Core/EventManager.hpp"
#include "libs/analytics/Sources/Core/EventStorage.hpp"
#include "libs/analytics/Sources/Core/InstallManager.hpp"
#include "libs/analytics/Sources/Core/SessionManager.hpp"
#include "libs/analytics/Sources/Core/SynchronizationManager.hpp"
#include "libs/analytics/Sources/Core/TrackingConsentManager.hpp"
#include "libs/analytics/Sources/Core/VeskoDependencies.hpp"
#include "libs/analytics/Sources/Core/VeskoManager.hpp"
#include "libs/foundation/LateInit.hpp"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace vesko {

// Each operation runs on its caller's thread. A second start is refused: the components are
// started once. While the start runs, an operation called on another thread waits until it has
// ended, since the components it uses may not be started yet; only the debug events go on at
// once, to the pending events the storage takes from the start's first step. A change of the user
// info holds the secrets store's lock from the read of the old user info to the read-back of the
// new one, so two concurrent changes neither lose each other nor compare against the same old user
// info.
class VeskoManagerImpl : public VeskoManager {
public:
    VeskoManagerImpl();

    VESKO_MANAGER_OVERRIDES

    bool enabled() const { return enabled_; }
    const std::shared_ptr<SessionManagerImpl>& sessionManager() const { return sessionManager_; }
    const std::shared_ptr<EventStorageImpl>& eventStorage() const { return eventStorage_; }

private:
    const VeskoDependencies& dependencies() const;
    // Returns once no start runs on another thread.
    void waitForStartElsewhere() const;
    // Merges the change into the stored user info and reports what changed.
    void recordUserInfoUpdate(const Map& update);
    void recordFlag(const char* key, bool value);

    std::shared_ptr<VeskoAPIManagerImpl> apiManager_;
    std::shared_ptr<EventStorageImpl> eventStorage_;
    std::shared_ptr<EventManagerImpl> eventManager_;
    std::shared_ptr<InstallManagerImpl> installManager_;
    std::shared_ptr<SessionManagerImpl> sessionManager_;
    std::shared_ptr<SynchronizationManagerImpl> synchronizationManager_;
    std::atomic<bool> enabled_ = false;
    TrackingConsentManager trackingConsent_;
    std::shared_ptr<const VeskoDependencies> unwrappedDependencies_;
    tamblin::LateInit<sys::UUID> currentProcessId_;
    std::once_flag started_;
    mutable std::mutex startMutex_;
    mutable std::condition_variable startEnded_;
    // The thread whose start runs, while it runs.
    std::optional<std::thread::id> startingThread_;
    // Whether a start runs: read without the lock by every call that may have to wait for it.
    std::atomic<bool> startRunning_ = false;
};

} // namespace vesko
