// What a Frittle controller and the declarative bridge of a Frittle view share: the store of view
// models made from a store of states, the view store that lets every state through, and following
// that view store on the main thread.
#pragma once

#include "libs/ui/FrittleSCA/FrittleView.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/store/Store.hpp"
#include "system/sdk/store/ViewStore.hpp"

#include <functional>
#include <optional>

namespace frittlesca {

// `stateStore` seen as a store of models: each state becomes one through `VM::fromState` (none
// passes through as none); actions go in unchanged.
template <ViewModelWithState VM, class Action>
sys::store::Store<std::optional<VM>, Action>
modelStore(sys::store::Store<typename VM::State, Action> stateStore) {
    return stateStore.template scope<std::optional<VM>, Action>(
        [](const typename VM::State& state) { return VM::fromState(state); },
        [](const Action& action) { return action; });
}

// A view store of `store` whose duplicate test never matches: every state reaches its observers,
// also one equal to the state before.
template <class VM, class Action>
sys::store::ViewStore<std::optional<VM>, Action>
everyStateViewStore(sys::store::Store<std::optional<VM>, Action> store) {
    return sys::store::ViewStore<std::optional<VM>, Action>(
        std::move(store), [](const std::optional<VM>&, const std::optional<VM>&) { return false; });
}

// Calls `apply` with every state `viewStore` publishes, the current one at once: directly when
// published on the main thread, otherwise later from the main loop.
template <class State, class Action>
[[nodiscard]] sys::store::Cancellable
followOnMainThread(const sys::store::ViewStore<State, Action>& viewStore,
                   std::function<void(const State&)> apply) {
    return viewStore.publisher([apply = std::move(apply)](const State& state) {
        if (sys::mainLoop().isMainThread()) {
            apply(state);
        } else {
            sys::mainLoop().post([apply, state] { apply(state); });
        }
    });
}

} // namespace frittlesca
