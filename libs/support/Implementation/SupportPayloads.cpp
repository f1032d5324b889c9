/*
 * Writes the support and privacy payloads under fixed keys and reduces a reachability state to one
 * connection status. SupportPayload nests its three parts, each written by its own encode(), while
 * the user and app parts can also be read back from a decoder. The keys are spelled out separately
 * for reading and writing, so a change to one must be made in both places.
 */
#include "libs/support/Implementation/SupportPayloads.hpp"

namespace customersupport {

UserPayload::UserPayload(std::string backendID, std::string keychainID,
                         std::string keychainUserDefaultsID, std::string userDefaultsID,
                         std::string sessionID, std::string country, std::string language)
    : backendID(std::move(backendID))
    , keychainID(std::move(keychainID))
    , keychainUserDefaultsID(std::move(keychainUserDefaultsID))
    , userDefaultsID(std::move(userDefaultsID))
    , sessionID(std::move(sessionID))
    , country(std::move(country))
    , language(std::move(language)) {}

UserPayload::UserPayload(const sys::Decoder& decoder)
    : backendID(decoder.decode<std::string>("backend_id"))
    , keychainID(decoder.decode<std::string>("keychain_id"))
    , keychainUserDefaultsID(decoder.decode<std::string>("keychain_userdefaults_id"))
    , userDefaultsID(decoder.decode<std::string>("userdefaults_id"))
    , sessionID(decoder.decode<std::string>("session_id"))
    , country(decoder.decode<std::string>("country"))
    , language(decoder.decode<std::string>("language")) {}

// The keys do not depend on the member names: keychainUserDefaultsID is written as
// "keychain_userdefaults_id", so renaming a member leaves the output as it was.
void UserPayload::encode(sys::Encoder& encoder) const {
    encoder.encode("backend_id", backendID);
    encoder.encode("keychain_id", keychainID);
    encoder.encode("keychain_userdefaults_id", keychainUserDefaultsID);
    encoder.encode("userdefaults_id", userDefaultsID);
    encoder.encode("session_id", sessionID);
    encoder.encode("country", country);
    encoder.encode("language", language);
}

AppPayload::AppPayload(std::string torvID, std::string bundleName, std::string bundleVersion,
                       std::string iosVersion, std::string platform, std::string intent)
    : torvID(std::move(torvID))
    , bundleName(std::move(bundleName))
    , bundleVersion(std::move(bundleVersion))
    , iosVersion(std::move(iosVersion))
    , platform(std::move(platform))
    , intent(std::move(intent)) {}

AppPayload::AppPayload(const sys::Decoder& decoder)
    : torvID(decoder.decode<std::string>("torv_id"))
    , bundleName(decoder.decode<std::string>("bundle_name"))
    , bundleVersion(decoder.decode<std::string>("bundle_version"))
    , iosVersion(decoder.decode<std::string>("ios_version"))
    , platform(decoder.decode<std::string>("platform"))
    , intent(decoder.decode<std::string>("intent")) {}

void AppPayload::encode(sys::Encoder& encoder) const {
    encoder.encode("torv_id", torvID);
    encoder.encode("bundle_name", bundleName);
    encoder.encode("bundle_version", bundleVersion);
    encoder.encode("ios_version", iosVersion);
    encoder.encode("platform", platform);
    encoder.encode("intent", intent);
}

// Cellular leaves the switch and shares the final return, so each path yields a value. Without a
// default branch, compilers can warn when a new status is not handled. The views point at string
// literals and so stay valid.
std::string_view rawValue(ConnectionStatus status) {
    switch (status) {
    case ConnectionStatus::unknown:
        return "unknown";
    case ConnectionStatus::disconnected:
        return "disconnected";
    case ConnectionStatus::wifi:
        return "wifi";
    case ConnectionStatus::cellular:
        break;
    }
    return "cellular";
}

ConnectionStatus connectionStatus(const tamblin::ReachabilityClient::State& state) {
    using Interface = tamblin::ReachabilityClient::Interface;
    // Reachability is tested first, so an unreachable state is disconnected even if it names wifi.
    // A reachable state without an interface counts as disconnected too, which also makes the
    // dereference below valid.
    if (!state.isReachable || !state.interface) {
        return ConnectionStatus::disconnected;
    }
    switch (*state.interface) {
    case Interface::wifi:
    // Wired Ethernet is reported as wifi, as the enum has no wired value.
    case Interface::wiredEthernet:
        return ConnectionStatus::wifi;
    case Interface::cellular:
        return ConnectionStatus::cellular;
    // The state is reachable here but is neither wifi nor cellular, so the answer is unknown and
    // not disconnected.
    case Interface::other:
    case Interface::loopback:
        break;
    }
    return ConnectionStatus::unknown;
}

void DevicePayload::encode(sys::Encoder& encoder) const {
    // Inside this struct the name means the member, which hides the free function
    // connectionStatus(). The status goes out as a word, not a number, so reordering the enum does
    // not change the payload.
    encoder.encode("connection_status", std::string(rawValue(connectionStatus)));
}

void SupportPayload::encode(sys::Encoder& encoder) const {
    // With wifi, the last part comes out as "device": {"connection_status": "wifi"}.
    encoder.encode("user", user);
    encoder.encode("app", app);
    encoder.encode("device", device);
}

void PrivacyPayload::encode(sys::Encoder& encoder) const {
    encoder.encode("intent", intent);
    encoder.encode("user_ids", userIDs);
}

} // namespace customersupport
