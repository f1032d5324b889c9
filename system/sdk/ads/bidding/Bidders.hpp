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

#include "system/sdk/ads/client/AdServerClient.hpp"

#include <any>
#include <functional>
#include <map>
#include <memory>

namespace sys::sdk::ads::bidding {

// An Amazon bid: its response object, which mediators pass on as it is.
struct AmazonBidAd {
    std::shared_ptr<const std::any> responseObject;
};

// One Amazon bid request for a slot and an ad-format code; the completion runs on the main loop
// with the bid ad (nothing when no bid) and the error when the request failed.
void loadAmazonBid(const std::string& slotUUID, int adFormat,
                   std::function<void(std::optional<AmazonBidAd>, std::optional<AdError>)> done);

// A Smaato pre-bid: its keyword text and metadata.
struct SmaatoBid {
    std::string keyword;
    std::map<std::string, std::any> metadata;
};

enum class SmaatoPrebidKind { banner, interstitial, rewardedInterstitial };

// One Smaato pre-bid for an ad space of a kind (banners with a size code).
void loadSmaatoPrebid(const std::string& adSpaceId, SmaatoPrebidKind kind, int sizeCode,
                      std::function<void(std::optional<SmaatoBid>, std::optional<AdError>)> done);

} // namespace sys::sdk::ads::bidding
