// Types built by default construction followed by a block that changes the new value in place.
#pragma once

#include <concepts>
#include <utility>

namespace tamblin {

template <class T>
concept Buildable = std::default_initializable<T>;

template <Buildable T, class Block>
T build(Block&& block) {
    T value{};
    std::forward<Block>(block)(value);
    return value;
}

} // namespace tamblin
