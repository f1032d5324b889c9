// The items of a service reply cut to the page that was asked for: a server that sends more
// does not get them shown, stored or held.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora {

/// The first `count` of the items, in their order.
template <class T>
std::vector<T> firstOf(std::vector<T> items, std::size_t count) {
    if (items.size() > count) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(count), items.end());
    }
    return items;
}

} // namespace velmora
