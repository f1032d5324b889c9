// A screen driven by a state store: the controller owns the store, builds a view store over it,
// creates its root Frittle view, gives the view the closure that sends its actions, and pushes
// every state the store publishes into the view's model.
#pragma once

#include "libs/ui/FrittleSCA/FrittleView.hpp"
#include "libs/ui/FrittleSCA/FrittleViewControllerRepresentable.hpp"
#include "libs/ui/FrittleSCA/ModelStores.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/sdk/store/Store.hpp"
#include "system/sdk/store/ViewStore.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace frittlesca {

// What the child-controller operations need of any Frittle controller.
class AnyFrittleViewController : public sys::ui::ViewController {
public:
    virtual std::shared_ptr<sys::ui::View> anyRootView() = 0;
};

template <class V>
class FrittleViewController : public AnyFrittleViewController {
public:
    using VM = typename V::VM;
    using Action = typename V::Action;
    using StoreType = sys::store::Store<std::optional<VM>, Action>;
    using ViewStoreType = sys::store::ViewStore<std::optional<VM>, Action>;
    using Callback = std::function<void(FrittleViewController&)>;

    explicit FrittleViewController(StoreType store, Callback onViewWillAppear = {},
                                   Callback onViewDidAppear = {}, Callback onViewWillDisappear = {},
                                   Callback onViewDidDisappear = {})
        : store(std::move(store))
        , onViewWillAppear(std::move(onViewWillAppear))
        , onViewDidAppear(std::move(onViewDidAppear))
        , onViewWillDisappear(std::move(onViewWillDisappear))
        , onViewDidDisappear(std::move(onViewDidDisappear)) {}

    // From a store of the view model's state: each state becomes a model through
    // `VM::fromState` (none passes through as none).
    template <class State>
        requires ViewModelWithState<VM> && std::same_as<State, typename VM::State>
    FrittleViewController(sys::store::Store<State, Action> stateStore,
                          Callback onViewWillAppear = {}, Callback onViewDidAppear = {},
                          Callback onViewWillDisappear = {}, Callback onViewDidDisappear = {})
        : FrittleViewController(modelStore<VM>(std::move(stateStore)), std::move(onViewWillAppear),
                                std::move(onViewDidAppear), std::move(onViewWillDisappear),
                                std::move(onViewDidDisappear)) {}

    // A bridge that shows a new `Controller` (this class, or the subclass calling it, which names
    // itself) over `stateStore` in a declarative screen, with closures that do nothing.
    template <class Controller = FrittleViewController, class State>
        requires ViewModelWithState<VM> && std::same_as<State, typename VM::State> &&
                 std::derived_from<Controller, FrittleViewController>
    static FrittleViewControllerRepresentable
    representable(sys::store::Store<State, Action> stateStore) {
        return FrittleViewControllerRepresentable{
            [stateStore]() -> std::shared_ptr<sys::ui::ViewController> {
                return sys::ui::make<Controller>(stateStore);
            }};
    }

    const StoreType store;
    Callback onViewWillAppear;
    Callback onViewDidAppear;
    Callback onViewWillDisappear;
    Callback onViewDidDisappear;

    // Built on first read, with a duplicate test that never matches.
    ViewStoreType& viewStore() {
        if (!viewStore_) {
            viewStore_.emplace(everyStateViewStore(store));
        }
        return *viewStore_;
    }
    void setViewStore(ViewStoreType viewStore) { viewStore_.emplace(std::move(viewStore)); }
    bool hasStoreSubscription() const { return storeSubscriptionCancellable_.has_value(); }

    // The controller's view as a `V`; another view class is a programming error.
    std::shared_ptr<V> rootView() {
        auto typed = std::dynamic_pointer_cast<V>(view());
        if (!typed) {
            sys::fatal("The controller's view is not its root view class");
        }
        return typed;
    }
    std::shared_ptr<sys::ui::View> anyRootView() override { return rootView(); }

    void loadView() override {
        auto root = sys::ui::make<V>();
        std::weak_ptr<FrittleViewController> weak = this->template weakAs<FrittleViewController>();
        root->setSend([weak](const Action& action) {
            if (auto self = weak.lock()) {
                self->viewStore().send(action);
            }
        });
        root->setViewController(this->template sharedAs<sys::ui::ViewController>());
        setView(root);
    }

    void viewDidLoad() override {
        AnyFrittleViewController::viewDidLoad();
        subscribe();
    }

    // Every state the view store publishes goes into the root view's model: at once on the
    // main thread, otherwise later from the main queue.
    virtual void subscribe() {
        std::weak_ptr<FrittleViewController> weak = this->template weakAs<FrittleViewController>();
        storeSubscriptionCancellable_.emplace(followOnMainThread<std::optional<VM>, Action>(
            viewStore(), [weak](const std::optional<VM>& state) {
                if (auto self = weak.lock()) {
                    self->rootView()->setModel(state);
                }
            }));
    }

    void viewWillAppear(bool animated) override {
        AnyFrittleViewController::viewWillAppear(animated);
        if (onViewWillAppear) {
            onViewWillAppear(*this);
        }
    }
    void viewDidAppear(bool animated) override {
        AnyFrittleViewController::viewDidAppear(animated);
        if (onViewDidAppear) {
            onViewDidAppear(*this);
        }
    }
    void viewWillDisappear(bool animated) override {
        AnyFrittleViewController::viewWillDisappear(animated);
        if (onViewWillDisappear) {
            onViewWillDisappear(*this);
        }
    }
    void viewDidDisappear(bool animated) override {
        AnyFrittleViewController::viewDidDisappear(animated);
        if (onViewDidDisappear) {
            onViewDidDisappear(*this);
        }
    }

private:
    std::optional<ViewStoreType> viewStore_;
    std::optional<sys::store::Cancellable> storeSubscriptionCancellable_;
};

} // namespace frittlesca
