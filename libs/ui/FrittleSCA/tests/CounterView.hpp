// A Frittle view for the tests: a counter whose model can be built from a state, which records
// every update and sends actions through its senders.
#pragma once

#include "libs/ui/FrittleSCA/FrittleView.hpp"
#include "system/sdk/store/Store.hpp"
#include "system/ui/View.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace frittlesca::fixtures {

struct Model {
    int count = 0;
    struct State {
        int count;
        bool visible;
    };
    // A state that is not visible gives no model: {3, false} becomes none, while {3, true} becomes
    // a model with count 3.
    static std::optional<Model> fromState(const State& state) {
        return state.visible ? std::optional<Model>(Model{state.count}) : std::nullopt;
    }
    friend bool operator==(const Model&, const Model&) = default;
};

enum class Action { tapped, typed };

class CounterView : public sys::ui::View, public FrittleView<Model, Action> {
public:
    using View::View;
    // The senders take a weak pointer to the view, so `setup` must run once a shared pointer owns
    // it. Called from a constructor, it would capture an empty pointer and the senders would do
    // nothing.
    void didInit() override {
        View::didInit();
        setup();
        style();
    }
    // Only builds the closures and fires neither, because `send` is not connected yet at this
    // point.
    void setup() override {
        tap = sender(Action::tapped);
        typed = sender<std::string>(
            std::function<std::optional<Action>(const std::string&)>([](const std::string& text) {
                return text.empty() ? std::nullopt : std::optional<Action>(Action::typed);
            }));
    }
    void style() override {}
    void update(const std::optional<Model>& oldModel) override {
        // `model()` is already the new one here, so each entry pairs the model before with the
        // model after; the first for a count of 0 is {none, Model{0}}.
        updates.push_back({oldModel, model()});
    }
    std::function<void()> tap;
    std::function<void(const std::string&)> typed;
    std::vector<std::pair<std::optional<Model>, std::optional<Model>>> updates;
};

using Store = sys::store::Store<std::optional<Model>, Action>;

// The store keeps the bare `received` pointer, so the vector must outlive every send.
inline Store counterStore(std::vector<Action>* received = nullptr) {
    return Store(Model{0}, [received](std::optional<Model>& state, const Action& action) {
        if (received) {
            received->push_back(action);
        }
        // `typed` leaves the state as it was, which lets a test publish two equal states in a row.
        if (action == Action::tapped && state) {
            ++state->count;
        }
    });
}

} // namespace frittlesca::fixtures
