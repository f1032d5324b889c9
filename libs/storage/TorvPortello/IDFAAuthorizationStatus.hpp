// The user's tracking-authorisation status, with the platform's raw values.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace torvportello {

enum class IDFAAuthorizationStatus : std::int64_t {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorized = 3,
};

// The case of raw value 0 to 3; nothing for any other value.
std::optional<IDFAAuthorizationStatus> idfaAuthorizationStatus(std::int64_t rawValue);

// Coded as the raw integer; decoding any other integer throws nlohmann::json::exception.
void to_json(nlohmann::json& json, IDFAAuthorizationStatus status);
void from_json(const nlohmann::json& json, IDFAAuthorizationStatus& status);

} // namespace torvportello
