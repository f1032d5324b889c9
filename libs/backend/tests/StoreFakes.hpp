// A stored entry in memory that test threads can wait on, and cache values of setup replies.
#pragma once

#include "libs/backend/Implementation/KestrinState.hpp"
#include "libs/backend/tests/TestAppSettings.hpp"
#include "libs/storage/Persistence/Storage.hpp"
#include "libs/storage/PersistenceImplementation/PendingStorageWrites.hpp"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace kestrin::testing {

class MemoryEntry {
public:
    persistence::Storage<sys::Data> storage() const {
        return persistence::Storage<sys::Data>(
            [state = state_]() -> std::optional<sys::Data> {
                std::lock_guard lock(state->mutex);
                return state->bytes;
            },
            [state = state_](const sys::Data& bytes) {
                std::lock_guard lock(state->mutex);
                state->bytes = bytes;
                ++state->writes;
                state->changed.notify_all();
            });
    }

    // Waits (for the store's queue, not for time) until `count` writes have landed.
    bool waitForWrites(int count) const {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, std::chrono::seconds(10),
                                        [&] { return state_->writes >= count; });
    }
    int writes() const {
        std::lock_guard lock(state_->mutex);
        return state_->writes;
    }
    // The bytes once every write still waiting in the process has landed, as the next launch
    // finds them after the app's termination has written them.
    std::optional<sys::Data> bytes() const {
        persistenceimplementation::PendingStorageWrites::writeAll();
        std::lock_guard lock(state_->mutex);
        return state_->bytes;
    }
    void setBytes(sys::Data bytes) {
        std::lock_guard lock(state_->mutex);
        state_->bytes = std::move(bytes);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<sys::Data> bytes;
        int writes = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

using TestState = State<TestAppSettings>;

inline TestState::CachedWithoutAppSettings cachedWithout(const std::string& replyText) {
    const sys::Data bytes = sys::dataFromString(replyText);
    return TestState::CachedWithoutAppSettings(
        bytes, sys::JSONDecoder().decode<SetupResponseWithoutAppSettings<TestAppSettings>>(bytes));
}

inline TestState::CachedAppSettings cachedAppSettings(const std::string& documentText) {
    const sys::Data bytes = sys::dataFromString(documentText);
    return TestState::CachedAppSettings(
        bytes, sys::JSONDecoder().decode<AppSettingsWithAsJSONValue<TestAppSettings>>(bytes));
}

} // namespace kestrin::testing
