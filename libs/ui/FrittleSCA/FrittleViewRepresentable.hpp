// Shows a Frittle view in a declarative screen without a controller: the screen makes the view
// the first time it shows the bridge at its place, with a send closure into the view store; the
// view's model is set right after, at every build of the screen, and with every later state of
// the view store (on the main thread). The view's controller stays unset.
#pragma once

#include "libs/ui/FrittleSCA/FrittleView.hpp"
#include "libs/ui/FrittleSCA/ModelStores.hpp"
#include "system/sdk/store/Store.hpp"
#include "system/sdk/store/ViewStore.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <memory>
#include <optional>

namespace frittlesca {

template <class V>
struct FrittleViewRepresentable {
    using VM = typename V::VM;
    using Action = typename V::Action;
    using ViewStoreType = sys::store::ViewStore<std::optional<VM>, Action>;

    explicit FrittleViewRepresentable(sys::store::Store<std::optional<VM>, Action> store)
        : viewStore(everyStateViewStore(std::move(store))) {}
    // From a store of the view model's state, scoped as the controller scopes one.
    template <class State>
        requires ViewModelWithState<VM> && std::same_as<State, typename VM::State>
    explicit FrittleViewRepresentable(sys::store::Store<State, Action> stateStore)
        : FrittleViewRepresentable(modelStore<VM>(std::move(stateStore))) {}

    ViewStoreType viewStore;

    // The bridge as a value of the declarative screen.
    sys::ui::declarative::ViewValue body() const {
        return sys::ui::declarative::ViewValue::hostedView(
            [viewStore = viewStore]() -> std::shared_ptr<sys::ui::View> {
                auto view = sys::ui::make<V>();
                view->setSend([viewStore](const Action& action) { viewStore.send(action); });
                std::weak_ptr<V> weak = view;
                // The state at the time of making comes with the screen's update that follows;
                // later ones come from here.
                auto made = std::make_shared<bool>(false);
                auto following = std::make_shared<sys::store::Cancellable>(
                    followOnMainThread<std::optional<VM>, Action>(
                        viewStore, [weak, made](const std::optional<VM>& state) {
                            if (auto shown = weak.lock(); shown && *made) {
                                shown->setModel(state);
                            }
                        }));
                *made = true;
                // The view keeps its subscription: it ends when the view goes.
                view->attachedValues().setOwned(&followingKey, std::move(following));
                return view;
            },
            [viewStore = viewStore](sys::ui::View& view) {
                static_cast<V&>(view).setModel(viewStore.state());
            });
    }

private:
    static inline const char followingKey = 0;
};

} // namespace frittlesca
