// The configuration's section of the analytics, crash-reporting and messaging service: the
// project settings the service SDK is configured from.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <optional>
#include <string>

namespace tilvane {

struct FirebaseConfig {
    std::string googleAppID;
    std::string gcmSenderID;
    std::optional<std::string> apiKey;
    std::optional<std::string> bundleID;
    std::optional<std::string> clientID;
    std::optional<std::string> projectID;
    std::optional<std::string> databaseURL;
    std::optional<std::string> deepLinkURLScheme;
    std::optional<std::string> storageBucket;
    std::optional<std::string> appGroupID;

    FirebaseConfig(std::string googleAppID, std::string gcmSenderID,
                   std::optional<std::string> apiKey = std::nullopt,
                   std::optional<std::string> bundleID = std::nullopt,
                   std::optional<std::string> clientID = std::nullopt,
                   std::optional<std::string> projectID = std::nullopt,
                   std::optional<std::string> databaseURL = std::nullopt,
                   std::optional<std::string> deepLinkURLScheme = std::nullopt,
                   std::optional<std::string> storageBucket = std::nullopt,
                   std::optional<std::string> appGroupID = std::nullopt);
    // Plain decoding; the root model wraps failures as ConfigError "FirebaseConfig".
    explicit FirebaseConfig(const sys::Decoder& decoder);
    // Every member, absent ones as null.
    void encode(sys::Encoder& encoder) const;
};

} // namespace tilvane
