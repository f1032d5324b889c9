#include "libs/bootstrap/StateManager.hpp"

#include "libs/storage/PersistenceImplementation/StateStorage.hpp"
#include "libs/storage/PersistenceImplementation/UserDefaultsStorage.hpp"
#include "libs/storage/TorvChronel/QueueScheduler.hpp"
#include "system/runtime/SerialQueue.hpp"

namespace wrapton {
namespace {

std::shared_ptr<torvchronel::Scheduler> storageQueue() {
    // Lives as long as the process, so that no write outlives its queue.
    static sys::SerialQueue queue("wrapton.storage");
    static const auto scheduler = std::make_shared<torvchronel::QueueScheduler>(queue);
    return scheduler;
}

WraptonState storedOrInitial(const persistence::Storage<WraptonState>& storage) {
    try {
        return storage.get().value_or(WraptonState::initial());
    } catch (...) {
        return WraptonState::initial();
    }
}

} // namespace

persistence::Storage<WraptonState> StateManager::liveStorage(sys::UserDefaults userDefaults) {
    return persistenceimplementation::plainStateStorage<WraptonState>(
        persistenceimplementation::userDefaults(std::move(userDefaults), "Wrapton"), storageQueue(),
        tamblin::Logger::noop("Wrapton", tamblin::LogLevel::error));
}

StateManager::StateManager(persistence::Storage<WraptonState> storage)
    : state_(storedOrInitial(storage))
    , storage_(std::move(storage)) {}

void StateManager::update(const std::function<void(WraptonState&)>& change) {
    const std::lock_guard lock(lock_);
    change(state_);
    // A subscriber that left (its stream dropped or its task cancelled) is let go.
    std::erase_if(subscribers_, [this](const Continuation& subscriber) {
        return subscriber.yield(state_) == sys::YieldResult::terminated;
    });
    try {
        storage_.set(state_);
    } catch (...) {
        // The state in memory and the published one stay as changed.
    }
}

WraptonState StateManager::currentState() const {
    const std::lock_guard lock(lock_);
    return state_;
}

sys::AsyncStream<WraptonState> StateManager::subscribeLocked() {
    auto [stream, continuation] = sys::AsyncStream<WraptonState>::make();
    subscribers_.push_back(std::move(continuation));
    return std::move(stream);
}

sys::AsyncStream<WraptonState> StateManager::stateStream() {
    const std::lock_guard lock(lock_);
    return subscribeLocked();
}

sys::Task<> StateManager::waitUntil(Predicate predicate) {
    std::optional<sys::AsyncStream<WraptonState>> states;
    {
        const std::lock_guard lock(lock_);
        if (predicate(state_)) {
            co_return;
        }
        // Subscribed under the lock: no state published after the check is missed.
        states.emplace(subscribeLocked());
    }
    while (auto state = co_await states->next()) {
        if (predicate(*state)) {
            co_return;
        }
    }
    throw StateStreamEnded();
}

} // namespace wrapton
