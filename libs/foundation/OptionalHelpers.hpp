// Conveniences on optional values.
#pragma once

#include "system/runtime/Fatal.hpp"

#include <optional>
#include <utility>

namespace tamblin {

template <class T>
bool isNil(const std::optional<T>& value) {
    return !value.has_value();
}

template <class T>
bool isNotNil(const std::optional<T>& value) {
    return value.has_value();
}

// The value when present and the test accepts it. The test is not called for an absent value;
// an exception it throws passes on.
template <class T, class Test>
std::optional<T> filter(const std::optional<T>& value, Test&& test) {
    if (value && std::forward<Test>(test)(*value)) {
        return value;
    }
    return std::nullopt;
}

// The value when present; otherwise calls the block, which must stop the program.
template <class T, class Block>
T unwrapped(const std::optional<T>& value, Block&& orElse) {
    if (value) {
        return *value;
    }
    std::forward<Block>(orElse)();
    sys::fatal("unwrapped: the block given for an absent value returned");
}

} // namespace tamblin
