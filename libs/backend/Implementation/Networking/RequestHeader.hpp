// The 24 standard headers of every backend request, in the order they are added.
#pragma once

#include "libs/backend/Implementation/Networking/Environment.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kestrin {

enum class RequestHeader {
    adid,
    locale,
    country,
    language,
    osVersion,
    platform,
    deviceManufacturer,
    deviceModel,
    deviceType,
    torvID,
    buildNumber,
    buildVersion,
    isOldUser,
    environment,
    userdefaultsID,
    keychainID,
    keychainUserdefaultsID,
    notBackupKeychainFileID,
    idfa,
    idfv,
    lastSettingsHash,
    settingsResponseVersion,
    vorbinSecret,
    isAppRunningInBackground,
};

inline constexpr std::size_t requestHeaderCount = 24;
const std::array<RequestHeader, requestHeaderCount>& allRequestHeaders();

std::string_view headerName(RequestHeader header);

// The (name, value) pair of the header, or none when it is left out. Asks afresh each time.
sys::Task<std::optional<std::pair<std::string, std::string>>>
headerValue(RequestHeader header, const Environment& environment);

} // namespace kestrin
