/*
 * Uploads stored events in batches from a queue, one pass at a time. Timer ticks, session starts
 * and session ends lead to synchronize, which queues a Pass unless one is already waiting; runPass
 * then reads the storage, sends a batch and has it removed when it is accepted or refused as
 * invalid. The upload answers through a callback, so the queued job blocks on its Pass until
 * finish is called, which keeps passes from overlapping. Calling start has to come first, since
 * the rest reads the dependencies it stores.
 */
#include "libs/analytics/Sources/Core/SynchronizationManager.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

#include <chrono>
#include <condition_variable>
#include <iostream>

namespace vesko {
namespace {

using namespace std::chrono_literals;
constexpr auto syncInterval = 2s;

} // namespace

// One pass's background task and the signal that ends it.
struct SynchronizationManagerImpl::Pass {
    BackgroundTaskScheduler scheduler;
    std::atomic<BackgroundTaskIdentifier> task = backgroundTaskInvalid;
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;

    void endTask() {
        // Completion and expiry may both get here; the exchange hands the identifier to just one
        // of them, so the task is ended once.
        const BackgroundTaskIdentifier identifier = task.exchange(backgroundTaskInvalid);
        if (identifier != backgroundTaskInvalid) {
            scheduler.endBackgroundTask(identifier);
        }
    }
    void finish() {
        endTask();
        // The flag is set under the lock so that the waiter cannot check it and then miss the
        // signal. If finish comes before wait, wait returns at once.
        const std::scoped_lock guard(lock);
        finished = true;
        done.notify_all();
    }
    void wait() {
        const sys::ScopedBlockingCall blocking;
        std::unique_lock guard(lock);
        done.wait(guard, [this] { return finished; });
    }
};

SynchronizationManagerImpl::~SynchronizationManagerImpl() {
    if (unwrappedDependencies_) {
        if (sessionStartToken_) {
            unwrappedDependencies_->sessionListener.detachSessionStart(*sessionStartToken_);
        }
        if (sessionEndToken_) {
            unwrappedDependencies_->sessionListener.detachSessionEnd(*sessionEndToken_);
        }
    }
}

const SynchronizationManagerDependencies& SynchronizationManagerImpl::dependencies() const {
    if (!unwrappedDependencies_) {
        sys::fatal("Call start before trying to use the synch manager");
    }
    return *unwrappedDependencies_;
}

void SynchronizationManagerImpl::start(SynchronizationManagerDependencies dependencies) {
    unwrappedDependencies_ = std::move(dependencies);
    // The listeners hold weak references so that they do not keep the manager alive. This needs
    // the manager to be owned by a shared_ptr: otherwise the reference is empty and the handlers
    // do nothing.
    std::weak_ptr<SynchronizationManagerImpl> weak = weak_from_this();
    sessionStartToken_ = unwrappedDependencies_->sessionListener.onSessionStart([weak] {
        if (auto self = weak.lock()) {
            self->resume();
        }
    });
    sessionEndToken_ = unwrappedDependencies_->sessionListener.onSessionEnd([weak] {
        if (auto self = weak.lock()) {
            self->handleSessionEnd();
        }
    });
    resume();
}

void SynchronizationManagerImpl::setSuspended(bool value) {
    if (isSuspended_.exchange(value) != value) {
        synchronize();
    }
}

void SynchronizationManagerImpl::startTimer() {
    std::weak_ptr<SynchronizationManagerImpl> weak = weak_from_this();
    auto cancel =
        dependencies().scheduler->schedule(syncInterval, syncInterval, [weak](const auto&) {
            if (auto self = weak.lock()) {
                self->synchronize();
            }
        });
    const std::scoped_lock guard(timerLock_);
    cancellable_ = std::move(cancel);
}

void SynchronizationManagerImpl::resume() {
    {
        const std::scoped_lock guard(timerLock_);
        if (cancellable_) {
            cancellable_();
        }
    }
    // Only a change of the flag queues a pass, so it is set and then cleared to get one from
    // either state. From suspended, the second call does it; from running, the first does, and the
    // second returns early if that pass is still waiting.
    setSuspended(true);
    setSuspended(false);
    startTimer();
}

void SynchronizationManagerImpl::handleSessionEnd() {
    if (unwrappedDependencies_ && !unwrappedDependencies_->syncOnSessionEnd) {
        {
            const std::scoped_lock guard(timerLock_);
            if (cancellable_) {
                cancellable_();
            }
        }
        // A pass that starts while this flag is set finishes without sending.
        if (isSuspended_.exchange(true)) {
            return;
        }
    }
    synchronize();
}

void SynchronizationManagerImpl::synchronize() {
    const auto& deps = dependencies();
    // With one pass uploading and ticks at 2, 4 and 6 seconds, the first tick queues a pass and
    // the other two return here.
    if (passWaiting_.exchange(true)) {
        return; // a pass is already waiting behind the one in flight; it will see everything
    }
    auto pass = std::make_shared<Pass>();
    pass->scheduler = deps.backgroundTaskScheduler;
    pass->task =
        deps.backgroundTaskScheduler.beginBackgroundTask([weakPass = std::weak_ptr<Pass>(pass)] {
            // Expiry gives back only the background task; the pass goes on waiting for its upload.
            if (auto expiring = weakPass.lock()) {
                expiring->endTask();
            }
        });
    std::weak_ptr<SynchronizationManagerImpl> weak = weak_from_this();
    deps.syncQueue->add([weak, pass] {
        auto self = weak.lock();
        if (!self) {
            pass->endTask();
            return;
        }
        // Cleared before the pending list is read, so that a request made after the read can queue
        // another pass. Cleared later, it would turn away a request for events this pass did not
        // see.
        self->passWaiting_ = false;
        self->runPass(pass);
        pass->wait();
    });
}

// Each path has to lead to finish, or wait never returns and the passes behind this one never run.
void SynchronizationManagerImpl::runPass(const std::shared_ptr<Pass>& pass) {
    if (isSuspended_) {
        pass->finish();
        return;
    }
    const auto& deps = dependencies();
    std::vector<StoredEvent> pending = deps.storage->pendingEvents();
    if (pending.empty()) {
        setSuspended(false);
        pass->finish();
        return;
    }
    // With 1200 events pending and none added meanwhile, three accepted passes send 500, 500 and
    // 200.
    if (pending.size() > batchSize) {
        pending.erase(pending.begin() + batchSize, pending.end());
    }
    std::weak_ptr<SynchronizationManagerImpl> weak = weak_from_this();
    deps.apiManager->sendEvents(
        std::move(pending), [weak, pass](const std::vector<StoredEvent>& batch, bool success,
                                         const std::optional<UploadError>& error) {
            auto self = weak.lock();
            if (!self) {
                pass->finish();
                return;
            }
            const auto& deps = self->dependencies();
            // Without a server error this is null, so the batch cannot count as invalid and a
            // failed upload keeps its events.
            const ServerError* serverError = error ? error->serverError() : nullptr;
            if (!success && serverError && serverError->isInvalidBatch()) {
                deps.lurkwell.track(
                    lurkwell::DebugEvent(
                        lurkwell::DebugEvent::Severity::error, {"invalid_batch_dropped"},
                        "The server refused a batch as invalid; it is dropped", std::nullopt,
                        {{"error", serverError->displayText()},
                         {"event_count", static_cast<std::int64_t>(batch.size())}}),
                    __FILE__, __func__, __LINE__);
            } else if (!success) {
                std::clog << "[VESKO] \u274C ERROR: "
                          << (error ? error->description() : "request failed with no error")
                          << '\n';
                pass->finish();
                return;
            }
            // Accepted and invalid batches both arrive here. An invalid one left in the list would
            // be read again by the next pass and hold up the events behind it.
            deps.storage->removeEvents(batch, [weak, pass] {
                if (auto self = weak.lock()) {
                    self->setSuspended(false);
                }
                pass->finish();
            });
        });
}

} // namespace vesko
