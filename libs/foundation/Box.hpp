// A mutable cell around a value, shared by reference (hold it through a std::shared_ptr).
// It adds no locking: share it within one thread or under a lock its users hold.
#pragma once

#include <concepts>
#include <utility>

namespace tamblin {

template <class T>
class Box {
public:
    explicit Box(T value)
        : value(std::move(value)) {}

    T value;

    // Members of the value are reached through the box: box->member.
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }

    friend bool operator==(const Box& a, const Box& b)
        requires std::equality_comparable<T>
    {
        return a.value == b.value;
    }
    // The other comparisons derive from "less than" alone.
    friend bool operator<(const Box& a, const Box& b)
        requires std::totally_ordered<T>
    {
        return a.value < b.value;
    }
    friend bool operator>(const Box& a, const Box& b)
        requires std::totally_ordered<T>
    {
        return b < a;
    }
    friend bool operator<=(const Box& a, const Box& b)
        requires std::totally_ordered<T>
    {
        return !(b < a);
    }
    friend bool operator>=(const Box& a, const Box& b)
        requires std::totally_ordered<T>
    {
        return !(a < b);
    }
};

} // namespace tamblin
