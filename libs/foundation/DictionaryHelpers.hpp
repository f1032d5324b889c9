// Map conveniences: merging with the first map winning, transforming values with their keys,
// storing only present values, and removing an entry by a dotted key path.
#pragma once

#include "libs/foundation/JSONValue.hpp"

#include <optional>
#include <string_view>
#include <utility>

namespace tamblin {

// The second map with every entry of the first written over it; values are replaced whole.
template <class Map>
Map mergingDictionaries(const Map& first, Map into) {
    for (const auto& [key, value] : first) {
        into.insert_or_assign(key, value);
    }
    return into;
}

// The same keys, each value replaced by transform(key, value).
template <template <class...> class Map, class Key, class Value, class... Rest, class Transform>
auto mapKeyedValues(const Map<Key, Value, Rest...>& map, Transform&& transform) {
    Map<Key, std::invoke_result_t<Transform&, const Key&, const Value&>> result;
    for (const auto& [key, value] : map) {
        result.emplace(key, transform(key, value));
    }
    return result;
}

// Stores the value when present; an absent value leaves the map untouched.
template <class Map, class Value>
void setValueIfPresent(Map& map, const std::optional<Value>& value,
                       const typename Map::key_type& forKey) {
    if (value) {
        map.insert_or_assign(forKey, *value);
    }
}

// Removes the entry that a dotted path names ("a.b" is b inside the object under a) and answers
// whether one was removed. A step through a value that is not an object removes nothing.
bool removeValue(JSONValue::Object& map, std::string_view forKeyPath);

} // namespace tamblin
