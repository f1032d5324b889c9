// What the platform start-up uses of the ads module: its configuration, which the start-up
// fills from the configuration's ads section, its start, and its foreground sessions. The ads
// orchestration implements it.
#pragma once

#include "system/ui/View.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tilvane {

enum class Mediator { applovin, admob, amazon, smaato, none };

// "applovin" and "admob" (exact, case-sensitive); any other text, also "none", gives nothing.
std::optional<Mediator> mediatorFromConfigName(std::string_view name);

struct AdsManagerConfig {
    enum class AnalyticsEventType { request, impression, click, close, error, ilrd };

    struct Settings {
        bool shouldShowConsentDialog = true;
        bool shouldUpdateIntertstitials = true;
        bool shouldUpdateRewardedVideos = true;
        bool shouldUseSmallBannersForIPad = false;
        bool isSoundMuted = true;
        bool isTestMode = false;
        std::optional<double> bannerRefreshInterval;
        std::optional<double> bannerPrecacheInterval;
        std::vector<Mediator> bannerMediationPriority;
        std::vector<Mediator> interstitialMediationPriority;
        std::vector<Mediator> rewardedVideoMediationPriority;
        std::vector<AnalyticsEventType> reportableEvents;
        std::function<std::shared_ptr<sys::ui::ViewController>()> viewControllerForPresenting;
        std::function<std::shared_ptr<sys::ui::View>()> bannerPlaceholder;
    };
    struct HeaderBiddingConfig {
        std::optional<std::string> bannerSlot;
        std::optional<std::string> interstitialSlot;
        std::optional<std::string> instantInterstitialSlot;
        std::optional<std::string> appOpenSlot;
        std::optional<std::string> rewardedSlot;
    };
    struct HeaderBidding {
        std::optional<HeaderBiddingConfig> amazon;
        std::optional<HeaderBiddingConfig> smaato;
    };
    struct AdUnitsConfig {
        std::optional<std::vector<std::string>> banners;
        std::optional<std::string> mrec;
        std::optional<std::string> interstitial;
        std::optional<std::string> instantInterstitial;
        std::optional<std::string> appOpen;
        std::optional<std::string> rewarded;
        std::optional<std::string> native;
    };
    struct AppLovinConfig {
        AdUnitsConfig adUnits;
        std::optional<HeaderBidding> headerBidding;
        // Starts absent.
        std::function<std::map<std::string, std::string>()> extraParameters;
    };
    struct AdMobConfig {
        AdUnitsConfig adUnits;
        std::optional<HeaderBidding> headerBidding;
    };
    struct Mediation {
        std::optional<AppLovinConfig> appLovin;
        std::optional<AdMobConfig> adMob;
    };
    struct AmazonConfig {
        std::string appKey;
        bool useGeolocation = true;
    };
    struct PubMaticConfig {
        std::string storeUrl;
    };
    struct Networks {
        std::optional<AmazonConfig> amazon;
        std::optional<PubMaticConfig> pubMatic;
    };

    Settings settings;
    Mediation mediation;
    Networks networks;
};

class AdsModule {
public:
    virtual ~AdsModule() = default;
    // The manager's configuration, owned by it for the process; the same object on every read.
    virtual AdsManagerConfig& config() = 0;
    // Starts from `config()`; the completion runs on the main queue once everything started.
    virtual void run(std::function<void()> completion) = 0;
    virtual void startSession() = 0;
    virtual void endSession() = 0;
};

// The ads module's log: "[ADS] " and the message, as one entry through TilvLog.
void adsLog(std::string_view message);

} // namespace tilvane
