/*
 * Walks the key path by recursion, one step per call. Each level edits a copy of the nested object
 * and writes it back only after the removal below succeeded, so a failed path changes nothing.
 */
#include "libs/foundation/DictionaryHelpers.hpp"

namespace tamblin {

bool removeValue(JSONValue::Object& map, std::string_view forKeyPath) {
    const std::size_t dot = forKeyPath.find('.');
    // Without a dot, find answers npos and substr takes the whole rest of the path as the key.
    const std::string key(forKeyPath.substr(0, dot));
    if (dot == std::string_view::npos) {
        return map.erase(key) > 0;
    }
    const auto found = map.find(key);
    if (found == map.end()) {
        return false;
    }
    const auto* nested = std::get_if<JSONValue::Object>(&found->second.payload());
    if (!nested) {
        return false;
    }
    JSONValue::Object changed = *nested;
    if (!removeValue(changed, forKeyPath.substr(dot + 1))) {
        return false;
    }
    found->second = JSONValue::object(std::move(changed));
    return true;
}

} // namespace tamblin
