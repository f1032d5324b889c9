// How a change of the user info is compared with what was stored before and after it, and the
// user info the analytics manager records at every start.
#pragma once

#include "libs/analytics/Sources/Core/VeskoDependencies.hpp"
#include "libs/foundation/JSONValue.hpp"

#include <string>
#include <vector>

namespace vesko {

struct UserInfoChanges {
    // Keys whose value was added, changed or removed; nested keys as "outer.inner".
    std::vector<std::string> updatedKeys;
    // Keys of the change that neither the old nor the new user info holds: not kept by the store.
    std::vector<std::string> lostKeys;
};

// Compares the user info before and after a change, key by key of the change, descending into
// objects that all three hold under a key.
UserInfoChanges compareUserInfo(const tamblin::JSONValue::Object& oldUserInfo,
                                const tamblin::JSONValue::Object& newUserInfo,
                                const tamblin::JSONValue::Object& update);

// The keys written at every start: app, locale, time zone at `now`, device (read on the main
// thread) and the library's version.
tamblin::JSONValue::Object startupUserInfo(const VeskoDependencies& dependencies, sys::Date now);

} // namespace vesko
