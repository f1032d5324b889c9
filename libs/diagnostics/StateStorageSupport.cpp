/*
 * Keeps count of the running state updates so that others can wait for them, and reports storage
 * trouble. spawnUpdate raises pending_, the wrapper coroutine counted lowers it, and
 * waitForUpdates sleeps until it is zero; pendingMutex_ guards the count throughout. The report
 * methods pass on the source location of the code that used the store, not their own.
 */
#include "libs/diagnostics/StateStorageSupport.hpp"

#include "libs/diagnostics/ErrorCode.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/security/AesCipher.hpp"

namespace lurkwell {

StateStorageSupport::PreparedCipher::PreparedCipher() {
    sys::security::prepareCipher();
}

StateStorageSupport::StateStorageSupport(const std::string& queuePrefix,
                                         std::string_view loggerName)
    : logger_(tamblin::Logger::noop(loggerName, tamblin::LogLevel::error))
    , storageQueue_(queuePrefix + ".storage")
    , updateQueue_(queuePrefix + ".state") {}

// The count goes up before the task is spawned; otherwise a waitForUpdates called straight
// afterwards could see zero and return too early.
void StateStorageSupport::spawnUpdate(sys::Task<> task) {
    {
        const std::lock_guard lock(pendingMutex_);
        ++pending_;
    }
    sys::spawn(sys::globalQueue(), counted(*this, std::move(task)));
}

sys::Task<> StateStorageSupport::counted(StateStorageSupport& support, sys::Task<> task) {
    // Lowering the count in a destructor covers a task that ends by an exception as well as one
    // that succeeds. The notification is sent with the mutex held, so a waiter cannot go on until
    // the condition variable is no longer in use here.
    struct Ended {
        StateStorageSupport& support;
        ~Ended() {
            const std::lock_guard lock(support.pendingMutex_);
            if (--support.pending_ == 0) {
                support.noPending_.notify_all();
            }
        }
    } ended{support};
    co_await std::move(task);
}

void StateStorageSupport::waitForUpdates() {
    {
        std::unique_lock lock(pendingMutex_);
        const sys::ScopedBlockingCall blocking;
        noPending_.wait(lock, [this] { return pending_ == 0; });
    }
    // Runs second because the tasks may post jobs to this queue before they end. On a serial queue
    // the empty job returns only after the jobs posted earlier have run.
    updateQueue_.sync([] {});
}

// Static because the callback made in storage captures no support object. It holds the Lurkwell by
// reference, which must therefore still exist when the callback runs.
void StateStorageSupport::reportUnusableKey(const Lurkwell& lurkwell,
                                            const std::source_location& caller) {
    lurkwell.track(DebugEvent(DebugEvent::Severity::error, {"persistence", "write_state"},
                              "The persistence key cannot encrypt the state; it is kept in "
                              "memory for this run",
                              std::nullopt, {{"error", "cannotEncryptData"}}),
                   caller.file_name(), caller.function_name(), caller.line());
}

void StateStorageSupport::reportFailure(const Lurkwell& lurkwell, const char* category,
                                        const char* description, const std::exception_ptr& error,
                                        const std::source_location& caller) const {
    const std::string text = errorDescription(error);
    logger_.error(std::string(description) + ": " + text, std::nullopt, caller);
    lurkwell.track(DebugEvent(DebugEvent::Severity::error, {"persistence", category}, description,
                              errorCodeText(error), {{"error", text}}),
                   caller.file_name(), caller.function_name(), caller.line());
}

} // namespace lurkwell
