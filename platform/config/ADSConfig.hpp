// The configuration's ads section ("ads_v2"): ads settings with their defaults, the ad unit ids
// and header-bidding slots of each mediator, and the bidding networks' parameters. The models
// only hold values; the service start copies them into the ads module.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tilvane {

class Device;

struct ADSConfig {
    struct Settings;
    struct Mediation;
    struct Networks;
    struct AdUnitId;

    std::shared_ptr<Settings> settings;
    std::shared_ptr<Mediation> mediation;
    std::shared_ptr<Networks> networks;

    ADSConfig(std::shared_ptr<Settings> settings, std::shared_ptr<Mediation> mediation,
              std::shared_ptr<Networks> networks);
    // Plain decoding; the root model wraps any failure as ConfigError "ADSConfig".
    explicit ADSConfig(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

// One id for each kind of device.
struct ADSConfig::AdUnitId {
    std::string iPhone;
    std::string iPad;

    explicit AdUnitId(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
    // The iPad text on an iPad (Device::isIPad), the iPhone text otherwise.
    const std::string& currentId() const;
    const std::string& currentId(const Device& device) const;
};

struct ADSConfig::Settings {
    bool shouldShowConsentDialog = true;
    std::optional<double> bannerRefreshInterval;
    bool shouldUseSmallBannersForIPad = false;
    std::optional<double> bannerPrecacheInterval;
    std::vector<std::string> bannerMediationPriority{"applovin"};
    std::vector<std::string> interstitialMediationPriority{"applovin"};
    std::vector<std::string> rewardedVideoMediationPriority{"applovin"};
    bool shouldUpdateIntertstitials = true;
    bool shouldUpdateRewardedVideos = true;
    bool isTestMode = false;
    bool isSoundMuted = true;
    std::vector<std::string> reportableEvents{"impression", "click", "ilrd"};

    Settings(bool shouldShowConsentDialog, std::optional<double> bannerRefreshInterval,
             std::optional<double> bannerPrecacheInterval, bool shouldUseSmallBannersForIPad,
             std::vector<std::string> bannerMediationPriority,
             std::vector<std::string> interstitialMediationPriority,
             std::vector<std::string> rewardedVideoMediationPriority,
             bool shouldUpdateIntertstitials, bool shouldUpdateRewardedVideos, bool isTestMode,
             bool isSoundMuted, std::vector<std::string> reportableEvents);
    explicit Settings(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;

    // The run-time view of the two intervals: an absent one reads 0; writing makes it present.
    double bannerRefreshIntervalNumber() const { return bannerRefreshInterval.value_or(0); }
    void setBannerRefreshIntervalNumber(double seconds) { bannerRefreshInterval = seconds; }
    double bannerPrecacheIntervalNumber() const { return bannerPrecacheInterval.value_or(0); }
    void setBannerPrecacheIntervalNumber(double value) { bannerPrecacheInterval = value; }
};

struct ADSConfig::Mediation {
    struct AdUnitsConfig;
    struct HeaderBidding;
    struct MediatorConfig;
    struct AppLovinConfig;
    struct AdMobConfig;

    std::shared_ptr<AppLovinConfig> appLovin;
    std::shared_ptr<AdMobConfig> adMob;

    Mediation(std::shared_ptr<AppLovinConfig> appLovin, std::shared_ptr<AdMobConfig> adMob);
    explicit Mediation(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

struct ADSConfig::Mediation::AdUnitsConfig {
    std::optional<std::vector<std::shared_ptr<AdUnitId>>> banners;
    std::shared_ptr<AdUnitId> mrec;
    std::shared_ptr<AdUnitId> interstitial;
    std::shared_ptr<AdUnitId> instantInterstitial;
    std::shared_ptr<AdUnitId> appOpen;
    std::shared_ptr<AdUnitId> rewarded;
    std::shared_ptr<AdUnitId> native;

    explicit AdUnitsConfig(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

struct ADSConfig::Mediation::HeaderBidding {
    // One bidder's slots, each a pair of iPhone and iPad slot ids.
    struct Config {
        std::shared_ptr<AdUnitId> bannerSlot;
        std::shared_ptr<AdUnitId> interstitialSlot;
        std::shared_ptr<AdUnitId> instantInterstitialSlot;
        std::shared_ptr<AdUnitId> appOpenSlot;
        std::shared_ptr<AdUnitId> rewardedSlot;

        explicit Config(const sys::Decoder& decoder);
        void encode(sys::Encoder& encoder) const;
    };

    std::shared_ptr<Config> amazon;
    std::shared_ptr<Config> smaato;

    explicit HeaderBidding(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

// The fields and JSON form the two mediators share.
struct ADSConfig::Mediation::MediatorConfig {
    std::shared_ptr<AdUnitsConfig> adUnits;
    std::shared_ptr<HeaderBidding> headerBidding;

    MediatorConfig(std::shared_ptr<AdUnitsConfig> adUnits,
                   std::shared_ptr<HeaderBidding> headerBidding);
    explicit MediatorConfig(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

struct ADSConfig::Mediation::AppLovinConfig : MediatorConfig {
    using MediatorConfig::MediatorConfig;
};

struct ADSConfig::Mediation::AdMobConfig : MediatorConfig {
    using MediatorConfig::MediatorConfig;
};

struct ADSConfig::Networks {
    struct Amazon {
        std::string appKey;
        bool useGeolocation = true;

        explicit Amazon(const sys::Decoder& decoder);
        void encode(sys::Encoder& encoder) const;
    };
    struct PubMatic {
        std::string storeUrl;

        explicit PubMatic(const sys::Decoder& decoder);
        void encode(sys::Encoder& encoder) const;
    };

    std::shared_ptr<Amazon> amazon;
    // Read from and written to the member "pubmatic".
    std::shared_ptr<PubMatic> pubMatic;

    explicit Networks(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;
};

} // namespace tilvane
