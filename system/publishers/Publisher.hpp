// Stands for the publisher framework's type-erased publisher of values that never fails: a
// subscriber attaches a receiver with `sink` and keeps the returned token for as long as it
// wants the values.
#pragma once

#include "system/publishers/Cancellable.hpp"

#include <functional>
#include <utility>

namespace sys::publishers {

// What a subscriber attaches: a function of each value, or of nothing for a publisher of void.
template <class T>
struct ReceiverOf {
    using Type = std::function<void(const T&)>;
};
template <>
struct ReceiverOf<void> {
    using Type = std::function<void()>;
};
template <class T>
using Receiver = typename ReceiverOf<T>::Type;

template <class T>
class Publisher {
public:
    using Output = T;
    using Subscribe = std::function<Cancellable(Receiver<T>)>;

    explicit Publisher(Subscribe subscribe)
        : subscribe_(std::move(subscribe)) {}

    // `receive` gets every value sent from now on, until the token is cancelled or dropped.
    [[nodiscard]] Cancellable sink(Receiver<T> receive) const {
        return subscribe_(std::move(receive));
    }

    Publisher eraseToAnyPublisher() const { return *this; }

private:
    Subscribe subscribe_;
};

} // namespace sys::publishers
