// Wrappers for a value that its user vouches may cross between tasks and threads; they add no
// lock and check nothing. UncheckedMutableSendable is shared by reference (hold it through a
// std::shared_ptr); its value can be replaced.
#pragma once

#include <utility>

namespace tamblin {

template <class Value>
struct UncheckedSendable {
    explicit UncheckedSendable(Value value_)
        : value(std::move(value_)) {}
    const Value value;
};

template <class Value>
class UncheckedMutableSendable {
public:
    explicit UncheckedMutableSendable(Value value_)
        : value(std::move(value_)) {}
    UncheckedMutableSendable(const UncheckedMutableSendable&) = delete;
    UncheckedMutableSendable& operator=(const UncheckedMutableSendable&) = delete;

    Value value;
};

} // namespace tamblin
