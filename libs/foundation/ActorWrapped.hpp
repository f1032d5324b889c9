// A value owned by its own serialising guard: every read, write and update runs alone, and an
// update runs to its end with no other access in between. Callers wait their turn.
#pragma once

#include <mutex>
#include <utility>

namespace tamblin {

template <class T>
class ActorWrapped {
public:
    explicit ActorWrapped(T value)
        : value_(std::move(value)) {}
    ActorWrapped(const ActorWrapped&) = delete;
    ActorWrapped& operator=(const ActorWrapped&) = delete;

    T value() const {
        const std::scoped_lock lock(mutex_);
        return value_;
    }
    void setValue(T value) { set(std::move(value)); }
    void set(T value) {
        const std::scoped_lock lock(mutex_);
        value_ = std::move(value);
    }
    // The block changes the value in place; it must not reach this wrapper again.
    template <class Block>
    void update(Block&& block) {
        const std::scoped_lock lock(mutex_);
        std::forward<Block>(block)(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_;
};

} // namespace tamblin
