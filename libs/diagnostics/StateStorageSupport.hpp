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

#include <exception>
#include <memory>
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
    static void reportUnusableKey(const Lurkwell& lurkwell, const std::source_location& caller);
    void reportFailure(const Lurkwell& lurkwell, const char* category, const char* description,
                       const std::exception_ptr& error, const std::source_location& caller) const;

    // Declared in the order that lets pending updates write through the storage queue and log
    // while the support goes away: the update queue drains first.
    tamblin::Logger logger_;
    sys::SerialQueue storageQueue_;
    sys::SerialQueue updateQueue_;
};

} // namespace lurkwell
