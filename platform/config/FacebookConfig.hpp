// The configuration's section of the social network's SDK; decoded and kept, read by nothing.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <string>

namespace tilvane {

struct FacebookConfig {
    std::string appID;
    std::string clientToken;
    std::string displayName;
    bool isAutoLogAppEventsEnabled = true;
    bool isAdvertiserIDCollectionEnabled = true;

    FacebookConfig(std::string appID, std::string clientToken, std::string displayName,
                   bool isAutoLogAppEventsEnabled, bool isAdvertiserIDCollectionEnabled);
    explicit FacebookConfig(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

} // namespace tilvane
