// A value guarded by a recursive lock, read and changed through short blocks. The thread that
// holds the lock may enter any operation of the same object again; a change made by such an
// inner call is overwritten when the outer withLock stores its copy back.
#pragma once

#include <concepts>
#include <mutex>
#include <type_traits>
#include <utility>

namespace tamblin {

// A reference type: share it by reference, never copy it.
template <class Value>
class Locked {
public:
    // Calls `makeValue` once, outside the lock; when it throws, no object is made.
    template <std::invocable MakeValue>
        requires std::convertible_to<std::invoke_result_t<MakeValue&>, Value>
    explicit Locked(MakeValue&& makeValue)
        : _value(std::forward<MakeValue>(makeValue)()) {}
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    // A copy taken under the lock.
    Value value() const {
        const std::scoped_lock guard(lock);
        return _value;
    }

    // One member of the current value, read under the lock: locked[&Settings::limit].
    template <class Member, class Owner = Value>
    Member operator[](Member Owner::* member) const {
        const std::scoped_lock guard(lock);
        return _value.*member;
    }

    // The block changes a copy of the value in place; the copy is stored back whether the block
    // answers or throws, and the block's answer or exception passes on after the lock is released.
    template <class Block>
    std::invoke_result_t<Block&, Value&> withLock(Block&& block) {
        const std::scoped_lock guard(lock);
        Value copy = _value;
        struct StoreBack {
            Value& target;
            Value& copy;
            ~StoreBack() { target = std::move(copy); }
        } storeBack{_value, copy};
        return block(copy);
    }

    // Replaces the value with the function's answer; when it throws, the value stays as it was.
    template <class MakeValue>
    void update(MakeValue&& makeValue) {
        const std::scoped_lock guard(lock);
        _value = std::forward<MakeValue>(makeValue)();
    }

private:
    mutable std::recursive_mutex lock;
    Value _value;
};

} // namespace tamblin
