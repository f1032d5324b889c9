// The items of a service reply read up to the page that was asked for: a server that sends more
// does not get them decoded, shown, stored or held. Each item of the page decodes whole or fails
// the reply; the ones after the page are skipped unread.
#pragma once

#include "system/foundation/Decoder.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

/// The first `count` elements of the list, decoded as T in their order.
template <class T>
std::vector<T> firstItems(const sys::Decoder& list, std::size_t count) {
    std::vector<T> items;
    list.forEachElement([&](const sys::Decoder& element) {
        if (items.size() < count) {
            items.push_back(element.decode<T>());
        }
    });
    return items;
}

/// The first `count` elements of the list under `key` of the keyed container.
template <class T>
std::vector<T> firstItems(const sys::Decoder& reply, std::string_view key, std::size_t count) {
    std::optional<std::vector<T>> items;
    reply.forEachMember([&](const std::string& name, const sys::Decoder& member) {
        if (name == key) {
            items = firstItems<T>(member, count);
        }
    });
    if (!items) {
        // No such key: decoding it throws the error a missing key gives.
        return reply.decode<std::vector<T>>(key);
    }
    return std::move(*items);
}

} // namespace velmora
