// What a library that keeps its state in an encrypted store needs around that store: the serial
// queue the store writes on, the serial queue its state updates run on, its logger, and the
// diagnostic events of a store that cannot be used, read or written.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/foundation/Logger.hpp"
#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/PersistenceImplementation/CheckedStateStorage.hpp"
#include "libs/storage/TorvChronel/QueueScheduler.hpp"
#include "system/runtime/SerialQueue.hpp"
#include "system/runtime/Task.hpp"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>

namespace lurkwell {

// One per library, kept for the whole process: its queues must outlive the work posted on them.
class StateStorageSupport {
public:
    // The queues are labelled "<queuePrefix>.storage" and "<queuePrefix>.state"; the logger
    // discards everything below errors.
    StateStorageSupport(const std::string& queuePrefix, std::string_view loggerName);

    sys::SerialQueue& updateQueue() { return updateQueue_; }
    // Starts `task` on the global queue as one of the library's updates: waitForUpdates waits for
    // it to end, whether it succeeds or fails.
    void spawnUpdate(sys::Task<> task);
    // Waits until the tasks started with spawnUpdate have ended and the update queue has run the
    // jobs posted to it so far (for tests and shutdown).
    void waitForUpdates();

    // Encrypted JSON under the user-defaults key, written in batches on the storage queue. A key
    // that cannot encrypt is reported once as "persistence"/"write_state" and the state then
    // lives in memory for the run.
    template <class State>
    persistence::Storage<State>
    storage(const persistenceimplementation::StatePersistence& persistence,
            const std::string& defaultsKey, const Lurkwell& lurkwell,
            std::source_location caller = std::source_location::current()) {
        return persistenceimplementation::checkedEncryptedStateStorage<State>(
            persistence, defaultsKey, std::make_shared<torvchronel::QueueScheduler>(storageQueue_),
            logger_, [&lurkwell, caller] { reportUnusableKey(lurkwell, caller); });
    }

    // The stored state, or the default one when nothing (readable) is stored; a store that fails
    // is logged and reported as "persistence"/"read_state".
    template <class State>
    State read(const persistence::Storage<State>& storage, const Lurkwell& lurkwell,
               std::source_location caller = std::source_location::current()) const {
        try {
            return storage.get().value_or(State());
        } catch (...) {
            reportFailure(lurkwell, "read_state", "Failed to read the persisted state",
                          std::current_exception(), caller);
            return State();
        }
    }

    // A store that fails is logged and reported as "persistence"/"write_state"; there is no
    // retry.
    template <class State>
    void write(const State& state, const persistence::Storage<State>& storage,
               const Lurkwell& lurkwell,
               std::source_location caller = std::source_location::current()) const {
        try {
            storage.set(state);
        } catch (...) {
            reportFailure(lurkwell, "write_state", "Failed to persist the state",
                          std::current_exception(), caller);
        }
    }

private:
    static sys::Task<> counted(StateStorageSupport& support, sys::Task<> task);
    static void reportUnusableKey(const Lurkwell& lurkwell, const std::source_location& caller);
    void reportFailure(const Lurkwell& lurkwell, const char* category, const char* description,
                       const std::exception_ptr& error, const std::source_location& caller) const;

    struct PreparedCipher {
        PreparedCipher();
    };

    // Declared in the order that lets pending updates write through the storage queue and log
    // while the support goes away: the update queue drains first, and the cipher, readied
    // before the queues exist, is torn down at exit only after they have drained.
    [[no_unique_address]] PreparedCipher cipher_;
    tamblin::Logger logger_;
    std::mutex pendingMutex_;
    std::condition_variable noPending_;
    int pending_ = 0; // tasks started with spawnUpdate that have not ended
    sys::SerialQueue storageQueue_;
    sys::SerialQueue updateQueue_;
};

} // namespace lurkwell
