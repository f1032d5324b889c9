#include "libs/storage/TorvPortello/IDFAAuthorizationStatus.hpp"

#include <string>

namespace torvportello {

std::optional<IDFAAuthorizationStatus> idfaAuthorizationStatus(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > 3) {
        return std::nullopt;
    }
    return static_cast<IDFAAuthorizationStatus>(rawValue);
}

void to_json(nlohmann::json& json, IDFAAuthorizationStatus status) {
    json = static_cast<std::int64_t>(status);
}

void from_json(const nlohmann::json& json, IDFAAuthorizationStatus& status) {
    const auto decoded = idfaAuthorizationStatus(json.get<std::int64_t>());
    if (!decoded) {
        throw nlohmann::json::other_error::create(
            501, "Cannot initialize IDFAAuthorizationStatus from invalid raw value " + json.dump(),
            &json);
    }
    status = *decoded;
}

} // namespace torvportello
