// Stand-ins of the bidding kits' set-up calls: the Amazon bidding SDK's initialisation, the
// PubMatic SDK's application information and the audience network's advertiser-tracking flag.
// Each keeps what it was given, as the real kits do.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sys::sdk::ads::bidding {

struct AmazonInitializationConfiguration {
    bool isTestMode = false;
    bool isStoreAttributionTestMode = false;
    int logLevel = 7;
    int mraidPolicy = 0;
    std::vector<std::string> supportedMraidVersions;
    bool usesGeolocation = false;
};

struct AmazonInitialization {
    std::string appKey;
    int adNetwork = 0;
    AmazonInitializationConfiguration configuration;
};

class AmazonAds {
public:
    static void initialize(std::string appKey, int adNetwork,
                           AmazonInitializationConfiguration configuration);
    // The last initialisation; nothing before the first.
    static std::optional<AmazonInitialization> lastInitialization();
    static void reset();
};

struct PubMaticApplicationInfo {
    std::string storeURL;
};

class PubMatic {
public:
    static void setApplicationInfo(PubMaticApplicationInfo info);
    static std::optional<PubMaticApplicationInfo> applicationInfo();
    static void reset();
};

class AudienceNetwork {
public:
    static void setAdvertiserTrackingEnabled(bool enabled);
    // Nothing until someone set it.
    static std::optional<bool> advertiserTrackingEnabled();
    static void reset();
};

} // namespace sys::sdk::ads::bidding
