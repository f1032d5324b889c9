// The shared state behind a handle (a variable, a constraint), counted in the state itself: a
// handle is one pointer, and the state takes one block with no separate control record. A view
// brings four variables and four constraints, each copied into the records that hold it, so
// both sizes add up. `State` has a `std::atomic<std::uint32_t> references` member that starts
// at 1: copies may be made and dropped on several threads, as with a shared pointer.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace sys::ui::layout::detail {

template <class State>
class CountedState {
public:
    /// Takes the first reference to a new state.
    explicit CountedState(State* state)
        : state_(state) {}
    CountedState(const CountedState& other) noexcept
        : state_(other.state_) {
        retain();
    }
    CountedState(CountedState&& other) noexcept
        : state_(std::exchange(other.state_, nullptr)) {}
    CountedState& operator=(const CountedState& other) noexcept {
        CountedState copy(other);
        std::swap(state_, copy.state_);
        return *this;
    }
    CountedState& operator=(CountedState&& other) noexcept {
        CountedState taken(std::move(other));
        std::swap(state_, taken.state_);
        return *this;
    }
    ~CountedState() {
        if (state_ != nullptr && state_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete state_;
        }
    }

    State* get() const { return state_; }
    State* operator->() const { return state_; }
    State& operator*() const { return *state_; }
    friend bool operator==(const CountedState& a, const CountedState& b) {
        return a.state_ == b.state_;
    }

private:
    void retain() {
        if (state_ != nullptr) {
            state_->references.fetch_add(1, std::memory_order_relaxed);
        }
    }

    State* state_;
};

} // namespace sys::ui::layout::detail
