// The two payloads that describe the user, the app and the device to the support staff, and how
// the connection status is read.
#pragma once

#include "libs/foundation/ReachabilityClient.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <map>
#include <string>
#include <string_view>

namespace customersupport {

// The identifiers and locale facts of one user. No field is optional, so a caller lacking a value
// still has to pass some text for it.
struct UserPayload {
    std::string backendID;
    std::string keychainID;
    std::string keychainUserDefaultsID;
    std::string userDefaultsID;
    std::string sessionID;
    std::string country;
    std::string language;

    // All arguments are strings, so the compiler cannot notice two that are swapped; keep to the
    // order of the fields.
    UserPayload(std::string backendID, std::string keychainID, std::string keychainUserDefaultsID,
                std::string userDefaultsID, std::string sessionID, std::string country,
                std::string language);
    explicit UserPayload(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
    friend bool operator==(const UserPayload&, const UserPayload&) = default;
};

struct AppPayload {
    std::string torvID;
    std::string bundleName;
    std::string bundleVersion;
    std::string iosVersion;
    std::string platform;
    std::string intent;

    AppPayload(std::string torvID, std::string bundleName, std::string bundleVersion,
               std::string iosVersion, std::string platform, std::string intent);
    // Reads the same keys that encode() writes, so an encoded value can be restored and compared
    // with ==.
    explicit AppPayload(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
    friend bool operator==(const AppPayload&, const AppPayload&) = default;
};

enum class ConnectionStatus { unknown, disconnected, wifi, cellular };

std::string_view rawValue(ConnectionStatus status);
ConnectionStatus connectionStatus(const tamblin::ReachabilityClient::State& state);

// Can be written but not read back, as it has no decoder constructor.
struct DevicePayload {
    ConnectionStatus connectionStatus;
    void encode(sys::Encoder& encoder) const;
};

// An aggregate filled in the order user, app, device; user and app must be given, since neither
// has a default constructor.
struct SupportPayload {
    UserPayload user;
    AppPayload app;
    DevicePayload device;
    void encode(sys::Encoder& encoder) const;
};

// Carries a free set of named identifiers in place of the fixed fields of UserPayload. The map
// keeps one text per name and iterates sorted by name, whatever the order of insertion.
struct PrivacyPayload {
    std::string intent;
    // Identifier name to its text.
    std::map<std::string, std::string> userIDs;
    void encode(sys::Encoder& encoder) const;
};

} // namespace customersupport
