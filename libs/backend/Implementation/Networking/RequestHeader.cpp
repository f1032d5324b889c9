/*
 * Works out the name and value of each standard header from the Environment. allRequestHeaders
 * gives the enumerators in order, and headerValue pairs the name from the table with the text from
 * valueText. An empty optional travels from valueText through headerValue to the caller and means
 * that the header is not sent. The enum, the name table and requestHeaderCount have to be changed
 * together, because they are tied only by position.
 */
#include "libs/backend/Implementation/Networking/RequestHeader.hpp"

namespace kestrin {
namespace {

// Indexed by the enumerator's numeric value, so the order must match RequestHeader exactly: adid
// is 0 and reads "Adid", locale is 1 and reads "Locale". A name too few still compiles and leaves
// an empty name at the end.
constexpr std::array<std::string_view, requestHeaderCount> headerNames{
    "Adid",
    "Locale",
    "Country",
    "Language",
    "OS-Version",
    "Platform",
    "Device-Manufacturer",
    "Device-Model",
    "Device-Type",
    "Torv-Id",
    "Build-Number",
    "Build-Version",
    "Is-Old-User",
    "Environment",
    "Userdefaults-Id",
    "Keychain-Id",
    "Keychain-Userdefaults-Id",
    "Not-Backup-Keychain-File-Id",
    "IDFA",
    "IDFV",
    "Last-Settings-Hash",
    "settings-response-version",
    "Vorbin-Secret",
    "Is-App-Running-In-Background",
};

std::string flag(bool value) {
    return value ? "true" : "false";
}

// Holds the Environment by reference across suspensions, so the caller must keep it alive until
// the task has finished.
sys::Task<std::optional<std::string>> valueText(RequestHeader header, const Environment& e) {
    switch (header) {
    case RequestHeader::adid:
        co_return e.adid();
    case RequestHeader::locale:
        co_return e.locale.identifier;
    case RequestHeader::country:
        co_return e.locale.regionCode;
    case RequestHeader::language:
        co_return e.locale.languageCode;
    case RequestHeader::osVersion:
        co_return co_await e.device.systemVersion();
    case RequestHeader::platform:
        co_return co_await e.device.systemName();
    case RequestHeader::deviceManufacturer:
        co_return "Apple";
    case RequestHeader::deviceModel:
        co_return co_await e.device.platform();
    case RequestHeader::deviceType:
        co_return co_await e.device.model();
    case RequestHeader::torvID:
        co_return e.torvID;
    case RequestHeader::buildNumber:
        co_return e.qbundle.build;
    case RequestHeader::buildVersion:
        co_return e.qbundle.version;
    case RequestHeader::isOldUser:
        co_return flag(e.installedBeforeVesko);
    case RequestHeader::environment:
        // Only the debug distribution reports "Development"; every other one counts as
        // "Production".
        co_return e.qbundle.environment == Environment::Bundle::Distribution::debug ? "Development"
                                                                                    : "Production";
    case RequestHeader::userdefaultsID:
        co_return e.userDefaultsID;
    case RequestHeader::keychainID:
        co_return e.keychainID;
    case RequestHeader::keychainUserdefaultsID:
        co_return e.keychainUserDefaultsID;
    case RequestHeader::notBackupKeychainFileID:
        co_return e.notBackuppableKeychainFileID;
    case RequestHeader::idfa:
        co_return e.advertisingIdentifier();
    case RequestHeader::idfv:
        co_return co_await e.device.identifierForVendor();
    case RequestHeader::lastSettingsHash:
        co_return e.lastSettingsHash();
    case RequestHeader::settingsResponseVersion:
        co_return "v2";
    case RequestHeader::vorbinSecret:
        co_return e.vorbinSecret;
    case RequestHeader::isAppRunningInBackground: {
        const std::optional<bool> background = co_await e.isAppRunningInBackground();
        // An unknown state leaves the header out, so the server can tell it from a definite
        // "false".
        if (!background) {
            co_return std::nullopt;
        }
        co_return flag(*background);
    }
    }
    // Reached only by a value that is no enumerator, since each case above returns. Without a
    // default label, compilers can warn about an enumerator that has no case.
    co_return std::nullopt;
}

} // namespace

const std::array<RequestHeader, requestHeaderCount>& allRequestHeaders() {
    static const auto headers = [] {
        std::array<RequestHeader, requestHeaderCount> all{};
        for (std::size_t i = 0; i < requestHeaderCount; ++i) {
            // Relies on the enumerators running from 0 without gaps. One added without raising
            // requestHeaderCount would be missing from this list and so never be sent.
            all[i] = static_cast<RequestHeader>(i);
        }
        return all;
    }();
    return headers;
}

std::string_view headerName(RequestHeader header) {
    return headerNames[static_cast<std::size_t>(header)];
}

sys::Task<std::optional<std::pair<std::string, std::string>>>
headerValue(RequestHeader header, const Environment& environment) {
    std::optional<std::string> value = co_await valueText(header, environment);
    if (!value) {
        co_return std::nullopt;
    }
    co_return std::make_pair(std::string(headerName(header)), std::move(*value));
}

} // namespace kestrin
