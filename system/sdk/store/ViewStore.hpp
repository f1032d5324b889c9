// Stands for the state-management kit's view store: a view of a store's state that sends
// actions into the store and publishes each state that is not a duplicate of the previous one.
#pragma once

#include "system/sdk/store/Store.hpp"

#include <functional>
#include <map>
#include <memory>

namespace sys::store {

template <class State, class Action>
class ViewStore {
public:
    using IsDuplicate = std::function<bool(const State&, const State&)>;
    using Observer = std::function<void(const State&)>;

    // A view store of `store` whose publisher skips states that `isDuplicate` matches with the
    // previous one.
    ViewStore(Store<State, Action> store, IsDuplicate isDuplicate)
        : shared_(std::make_shared<Shared>(std::move(store), std::move(isDuplicate))) {
        shared_->subscription =
            shared_->store.observe([weak = std::weak_ptr<Shared>(shared_)](const State& state) {
                if (auto shared = weak.lock()) {
                    shared->receive(state);
                }
            });
    }

    State state() const { return *shared_->current; }
    void send(const Action& action) const { shared_->store.send(action); }

    // The state publisher: the current state at once, then every later state it lets through.
    [[nodiscard]] Cancellable publisher(Observer observer) const {
        const std::uint64_t id = shared_->nextId++;
        auto stored = std::make_shared<Observer>(std::move(observer));
        shared_->observers.emplace(id, stored);
        (*stored)(*shared_->current);
        return Cancellable([weak = std::weak_ptr<Shared>(shared_), id] {
            if (auto shared = weak.lock()) {
                shared->observers.erase(id);
            }
        });
    }

private:
    struct Shared {
        Store<State, Action> store;
        IsDuplicate isDuplicate;
        std::unique_ptr<State> current;
        Cancellable subscription;
        std::map<std::uint64_t, std::shared_ptr<Observer>> observers;
        std::uint64_t nextId = 1;

        Shared(Store<State, Action> s, IsDuplicate d)
            : store(std::move(s))
            , isDuplicate(std::move(d)) {}

        void receive(const State& state) {
            if (current && isDuplicate && isDuplicate(*current, state)) {
                return;
            }
            current = std::make_unique<State>(state);
            auto observing = observers;
            for (auto& [id, observer] : observing) {
                if (observers.contains(id)) {
                    (*observer)(state);
                }
            }
        }
    };

    std::shared_ptr<Shared> shared_;
};

} // namespace sys::store
