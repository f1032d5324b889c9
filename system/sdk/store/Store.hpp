// Stands for the state-management kit's store: a state changed only by a reducer that runs for
// each action sent, scoping to a part of the state, and observation of every state it takes. A
// reducer may also return an effect: one asynchronous job that runs after the reduce step, on the
// store's effect executor, and may start main-thread tasks that outlive it.
#pragma once

#include "system/runtime/Task.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/sdk/store/Cancellable.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace sys::store {

template <class State, class Action>
class Store {
public:
    using Reducer = std::function<void(State&, const Action&)>;
    using Observer = std::function<void(const State&)>;

    // An asynchronous job a reduce step asks for.
    using Effect = std::function<sys::Task<>()>;
    using EffectReducer = std::function<std::optional<Effect>(State&, const Action&)>;

    // A root store holding `initial` and changing it with `reducer`.
    Store(State initial, Reducer reducer)
        : core_(std::make_shared<Root>(std::move(initial), std::move(reducer))) {}

    // A root store whose reducer may return an effect, spawned on `effects` (which must outlive
    // the jobs) once the reduce step and the observers are done.
    static Store withEffects(State initial, EffectReducer reducer,
                             sys::Executor& effects = sys::globalQueue()) {
        auto pending = std::make_shared<std::optional<Effect>>();
        Store store(std::move(initial),
                    [reducer = std::move(reducer), pending](State& state, const Action& action) {
                        *pending = reducer(state, action);
                    });
        store.core_->afterSend = [pending, &effects] {
            if (auto effect = std::exchange(*pending, std::nullopt); effect && *effect) {
                sys::spawn(effects, run(std::move(*effect)));
            }
        };
        return store;
    }

    State state() const { return core_->state(); }
    void send(const Action& action) const { core_->send(action); }

    // Gives the current state at once, then every state the store takes, also an equal one.
    [[nodiscard]] Cancellable observe(Observer observer) const {
        return core_->observe(std::move(observer));
    }

    // A store of a part of this one: its state is `toState` of this state, its actions become
    // this store's actions through `fromAction`.
    template <class ChildState, class ChildAction>
    Store<ChildState, ChildAction>
    scope(std::function<ChildState(const State&)> toState,
          std::function<Action(const ChildAction&)> fromAction) const {
        using Child = Store<ChildState, ChildAction>;
        struct Scoped final : Child::Core {
            Store parent;
            std::function<ChildState(const State&)> toState;
            std::function<Action(const ChildAction&)> fromAction;
            Scoped(Store p, std::function<ChildState(const State&)> t,
                   std::function<Action(const ChildAction&)> f)
                : parent(std::move(p))
                , toState(std::move(t))
                , fromAction(std::move(f)) {}
            ChildState state() const override { return toState(parent.state()); }
            void send(const ChildAction& action) override { parent.send(fromAction(action)); }
            Cancellable observe(typename Child::Observer observer) override {
                return parent.observe([toState = toState, observer = std::move(observer)](
                                          const State& state) { observer(toState(state)); });
            }
        };
        return Child(std::make_shared<Scoped>(*this, std::move(toState), std::move(fromAction)));
    }

    struct Core {
        // Runs after each send's observers (the root's effect runner).
        std::function<void()> afterSend;
        virtual ~Core() = default;
        virtual State state() const = 0;
        virtual void send(const Action& action) = 0;
        virtual Cancellable observe(Observer observer) = 0;
    };

    explicit Store(std::shared_ptr<Core> core)
        : core_(std::move(core)) {}

private:
    // Keeps the effect (and what its job refers to) alive while its job runs.
    static sys::Task<> run(Effect effect) { co_await effect(); }

    struct Root final : Core, std::enable_shared_from_this<Root> {
        State current;
        Reducer reducer;
        std::map<std::uint64_t, std::shared_ptr<Observer>> observers;
        std::uint64_t nextId = 1;

        Root(State initial, Reducer r)
            : current(std::move(initial))
            , reducer(std::move(r)) {}
        State state() const override { return current; }
        void send(const Action& action) override {
            reducer(current, action);
            const State snapshot = current;
            auto observing = observers;
            for (auto& [id, observer] : observing) {
                if (observers.contains(id)) {
                    (*observer)(snapshot);
                }
            }
            if (this->afterSend) {
                this->afterSend();
            }
        }
        Cancellable observe(Observer observer) override {
            const std::uint64_t id = nextId++;
            auto shared = std::make_shared<Observer>(std::move(observer));
            observers.emplace(id, shared);
            (*shared)(current);
            return Cancellable([weak = this->weak_from_this(), id] {
                if (auto root = weak.lock()) {
                    root->observers.erase(id);
                }
            });
        }
    };

    std::shared_ptr<Core> core_;
};

} // namespace sys::store
