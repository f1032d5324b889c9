// Moves pending events to the server: passes one at a time on the sync queue, each sending the
// oldest events (at most 500) as one batch and removing them once accepted; every 2 seconds, at
// start, at session start and at session end.
#pragma once

#include "libs/analytics/Sources/Core/APIManager/VeskoAPIManager.hpp"
#include "libs/analytics/Sources/Core/BackgroundTaskScheduler.hpp"
#include "libs/analytics/Sources/Core/EventStorage.hpp"
#include "libs/analytics/Sources/Core/SessionListener.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/storage/TorvChronel/Queue.hpp"
#include "libs/storage/TorvChronel/Scheduler.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace vesko {

struct SynchronizationManagerDependencies {
    std::shared_ptr<EventStorage> storage;
    SessionListener sessionListener;
    BackgroundTaskScheduler backgroundTaskScheduler;
    std::shared_ptr<VeskoAPIManager> apiManager;
    std::shared_ptr<torvchronel::Scheduler> scheduler;
    std::shared_ptr<torvchronel::Queue> syncQueue;
    bool syncOnSessionEnd = true;
    // Where a batch the server refuses as invalid is reported when it is dropped.
    lurkwell::Lurkwell lurkwell = lurkwell::Lurkwell::noop();
};

class SynchronizationManager {
public:
    virtual ~SynchronizationManager() = default;
    virtual void start(SynchronizationManagerDependencies dependencies) = 0;
};

// A pass blocks its sync-queue thread until its upload has completed, marked as a blocking call
// so the shared pool grows meanwhile. At most one pass waits behind the one in flight. After an
// accepted batch the next pass starts only once the removal is in the pending list, so no event
// goes out twice. A batch refused as invalid (422 with codes 100-102) is dropped with a
// diagnostic event; any other failure keeps it for the next pass.
class SynchronizationManagerImpl : public SynchronizationManager,
                                   public std::enable_shared_from_this<SynchronizationManagerImpl> {
public:
    static constexpr std::size_t batchSize = 500;

    ~SynchronizationManagerImpl() override;
    void start(SynchronizationManagerDependencies dependencies) override;

    void synchronize();
    void resume();
    void handleSessionEnd();
    bool isSuspended() const { return isSuspended_; }

private:
    struct Pass;

    const SynchronizationManagerDependencies& dependencies() const;
    void setSuspended(bool value);
    void runPass(const std::shared_ptr<Pass>& pass);
    void startTimer();

    std::optional<SynchronizationManagerDependencies> unwrappedDependencies_;
    std::mutex timerLock_;
    torvchronel::Scheduler::Cancel cancellable_;
    std::optional<SessionListener::CancelToken> sessionStartToken_;
    std::optional<SessionListener::CancelToken> sessionEndToken_;
    std::atomic<bool> isSuspended_ = true;
    std::atomic<bool> passWaiting_ = false;
};

} // namespace vesko
