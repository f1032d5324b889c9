// A variable of the layout solver: a named number whose value the solver chooses.
#pragma once

#include "system/ui/layout/CountedState.hpp"
#include "system/ui/layout/HandleIndex.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace sys::ui::layout {

/// A handle on one variable. Copies name the same variable (they share its state); every
/// constructed variable is a new one. `Solver::updateVariables()` writes the solved value.
class Variable {
public:
    Variable()
        : Variable(std::string()) {}
    explicit Variable(std::string name, const void* owner = nullptr)
        : state_(new State{
              .name = name.empty() ? nullptr : std::make_unique<const std::string>(std::move(name)),
              .value = 0.0,
              .owner = owner}) {}

    const std::string& name() const { return state_->name ? *state_->name : noName(); }
    /// What the maker of the variable said it belongs to (a view, say), for finding it again
    /// from the variable.
    const void* owner() const { return state_->owner; }
    double value() const { return state_->value; }
    void setValue(double value) const { state_->value = value; }

    /// Whether both handles name the same variable.
    bool sameAs(const Variable& other) const { return state_ == other.state_; }
    /// The variable's identity, stable while a handle lives.
    const void* id() const { return state_.get(); }
    /// A solver's record of where it keeps the variable.
    detail::HolderSlot& holderSlot() const { return state_->holder; }

private:
    static const std::string& noName() {
        static const std::string empty;
        return empty;
    }

    // Most variables (the views' own) have no name: one costs a pointer until it has. The
    // count of handles takes the room the holder's slot leaves at its end.
    struct State {
        std::unique_ptr<const std::string> name;
        double value;
        const void* owner;
        [[no_unique_address]] detail::HolderSlot holder{};
        mutable std::atomic<std::uint32_t> references{1};
    };
    static_assert(sizeof(State) == 40);
    detail::CountedState<State> state_;
};

} // namespace sys::ui::layout
