// A Boolean kept in the user defaults; a missing key or another kind of value reads as false.
#pragma once

#include "system/defaults/UserDefaults.hpp"

#include <string>

namespace velmora {

inline bool storedFlag(const sys::UserDefaults& defaults, const std::string& key) {
    const auto value = defaults.object(key);
    return value && value->as<bool>().value_or(false);
}

} // namespace velmora
