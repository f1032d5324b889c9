// Stands for the property-list values a notification's user info may hold: texts, numbers,
// Booleans, bytes, dates, lists and maps, keyed by texts or integers.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Date.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace sys::notifications {

struct UserInfoValue;
using UserInfoKey = std::variant<std::string, std::int64_t>;
using UserInfo = std::map<UserInfoKey, UserInfoValue>;

struct UserInfoValue {
    using List = std::vector<UserInfoValue>;
    std::variant<std::string, std::int64_t, double, bool, Data, Date, List, UserInfo> value;

    friend bool operator==(const UserInfoValue&, const UserInfoValue&) = default;
};

// The platform's description: a text as it stands, an integer in decimal, bytes as
// "<n> bytes", a date as "yyyy-MM-dd HH:mm:ss +0000" in UTC, lists and maps in brackets.
std::string description(const UserInfoValue& value);
std::string description(const UserInfoKey& key);

} // namespace sys::notifications
