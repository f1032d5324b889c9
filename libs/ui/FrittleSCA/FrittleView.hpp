// Views driven by a view model: the controller that shows them (held weakly) and, for Frittle
// views, their model and the closure that sends their actions, all kept outside the view's own
// fields in records attached to the view object.
#pragma once

#include "system/runtime/Fatal.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/Object.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace frittlesca {

inline const char viewControllerKey = 0;
inline const char itemsWrapperKey = 0;

// Adopted by view classes only.
class AnyFrittleView {
public:
    virtual ~AnyFrittleView() = default;

    // Attached without ownership: the view never keeps its controller alive.
    std::shared_ptr<sys::ui::ViewController> viewController();
    void setViewController(const std::shared_ptr<sys::ui::ViewController>& controller);
    // The navigation bar of the controller's navigation controller, when both exist.
    std::shared_ptr<sys::ui::NavigationBar> navigationBar();
    std::shared_ptr<sys::ui::NavigationItem> navigationItem();

protected:
    sys::ui::Object& object() { return dynamic_cast<sys::ui::Object&>(*this); }
};

template <class ViewModel, class ActionType>
struct ItemsWrapper {
    std::optional<ViewModel> model;
    std::function<void(const ActionType&)> send;
};

inline constexpr const char* sendUsedTooEarlyMessage =
    "The view's send closure was used before the controller connected it. Views must not send "
    "actions from their init, setup, style, update or layout code; send actions only in response "
    "to user events, life-cycle events, or work started by one of those (a timer, a network "
    "reply, an observed change).";

// A view that shows a `VM` and sends `Action`s. A view implements `setup`, `style` and
// `update`, and calls `setup` and `style` itself when it is made.
template <class ViewModel, class ActionType>
class FrittleView : public AnyFrittleView {
public:
    using VM = ViewModel;
    using Action = ActionType;
    using Send = std::function<void(const Action&)>;

    virtual void setup() = 0;
    virtual void style() = 0;
    virtual void update(const std::optional<VM>& oldModel) = 0;

    std::optional<VM> model() { return wrapper()->model; }
    // Stores the model, then runs `update` with the one before; inside it `model` is new.
    void setModel(std::optional<VM> model) {
        std::optional<VM> oldModel = this->model();
        wrapper()->model = std::move(model);
        update(oldModel);
    }
    // Stops the program when the controller has not connected it yet.
    const Send& send() {
        const Send& current = wrapper()->send;
        if (!current) {
            sys::fatal(sendUsedTooEarlyMessage);
        }
        return current;
    }
    void setSend(Send send) { wrapper()->send = std::move(send); }

    // Closures that send what `mapping` makes of their input (nothing when it makes none);
    // they hold the view weakly and read `send` only when they fire.
    template <class Input>
    std::function<void(const Input&)>
    sender(std::function<std::optional<Action>(const Input&)> mapping) {
        return
            [weak = object().weak_from_this(), mapping = std::move(mapping)](const Input& input) {
                if (auto self = asFrittleView(weak.lock())) {
                    if (auto action = mapping(input)) {
                        self->send()(*action);
                    }
                }
            };
    }
    template <class Input>
    std::function<void(const Input&)>
    sender(std::function<std::optional<Action>(const Input&, FrittleView&)> mapping) {
        return
            [weak = object().weak_from_this(), mapping = std::move(mapping)](const Input& input) {
                if (auto self = asFrittleView(weak.lock())) {
                    if (auto action = mapping(input, *self)) {
                        self->send()(*action);
                    }
                }
            };
    }
    // Closures that send a copy of `action`, ignoring any input.
    template <class Input>
    std::function<void(const Input&)> sender(Action action) {
        return [weak = object().weak_from_this(), action = std::move(action)](const Input&) {
            if (auto self = asFrittleView(weak.lock())) {
                self->send()(action);
            }
        };
    }
    std::function<void()> sender(Action action) {
        return [weak = object().weak_from_this(), action = std::move(action)] {
            if (auto self = asFrittleView(weak.lock())) {
                self->send()(action);
            }
        };
    }

private:
    static FrittleView* asFrittleView(const std::shared_ptr<sys::ui::Object>& object) {
        return object ? dynamic_cast<FrittleView*>(object.get()) : nullptr;
    }
    std::shared_ptr<ItemsWrapper<VM, Action>> wrapper() {
        auto& values = object().attachedValues();
        auto found = values.template get<ItemsWrapper<VM, Action>>(&itemsWrapperKey);
        if (!found) {
            found = std::make_shared<ItemsWrapper<VM, Action>>();
            values.setOwned(&itemsWrapperKey, found);
        }
        return found;
    }
};

// A view model that can be built from a store state, or not.
template <class VM>
concept ViewModelWithState = requires(const typename VM::State& state) {
    { VM::fromState(state) } -> std::same_as<std::optional<VM>>;
};

} // namespace frittlesca
