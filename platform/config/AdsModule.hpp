// What the platform start-up uses of the ads module: its configuration, which the start-up
// fills from the configuration's ads section, its start, and its foreground sessions. The ads
// orchestration implements it.
#pragma once

#include "platform/device/TilvLog.hpp"
#include "system/ui/View.hpp"
#include "system/ui/ViewController.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace sys::sdk::ads::mediation {
class Ad;
} // namespace sys::sdk::ads::mediation

namespace tilvane {

enum class Mediator : std::int64_t { applovin = 0, admob = 1, amazon = 2, smaato = 3, none = 4 };

// "applovin" and "admob" (exact, case-sensitive); any other text, also "none", gives nothing.
std::optional<Mediator> mediatorFromConfigName(std::string_view name);
// 0 to 4; any other value gives nothing.
std::optional<Mediator> mediatorFromRawValue(std::int64_t value);
// The case's fixed text in logs and reports: "applovin", "admob", "amazon", "smaato", "none".
std::string_view mediatorText(Mediator mediator);
std::ostream& operator<<(std::ostream& stream, Mediator mediator);

// The name of the notification the settings post when the banner refresh interval appears or
// goes away; its object is the settings.
inline constexpr std::string_view bannerPrecacheChangedNotification =
    "TilvAdsBannerPrecacheChangedNotification";

// The presenter used until the host gives its own: the first window's root controller, else the
// key window's, else a new controller; from there up the presented chain, stopping before a
// controller that is being dismissed.
std::shared_ptr<sys::ui::ViewController> defaultViewControllerForPresenting();

struct AdsManagerConfig {
    enum class AnalyticsEventType { request, impression, click, close, error, ilrd };

    class Settings {
    public:
        bool shouldShowConsentDialog = true;
        bool shouldUpdateIntertstitials = true;
        bool shouldUpdateRewardedVideos = true;
        bool shouldUseSmallBannersForIPad = false;
        bool isSoundMuted = true;
        bool isTestMode = false;
        std::optional<double> bannerPrecacheInterval;
        std::vector<Mediator> bannerMediationPriority{Mediator::none};
        std::vector<Mediator> interstitialMediationPriority{Mediator::none};
        std::vector<Mediator> rewardedVideoMediationPriority{Mediator::none};
        std::vector<AnalyticsEventType> reportableEvents{
            AnalyticsEventType::impression, AnalyticsEventType::click, AnalyticsEventType::ilrd};
        std::function<std::shared_ptr<sys::ui::ViewController>()> viewControllerForPresenting =
            defaultViewControllerForPresenting;
        std::function<std::shared_ptr<sys::ui::View>()> bannerPlaceholder;

        // The banner refresh period; whether it is present also decides whether banners
        // precache. Going from absent to present or back posts
        // `bannerPrecacheChangedNotification` with these settings as object, on this thread.
        const std::optional<double>& bannerRefreshInterval() const {
            return bannerRefreshInterval_;
        }
        void setBannerRefreshInterval(std::optional<double> seconds);
        // The plain-number views of the two intervals: absent reads 0, writing makes present.
        double bannerRefreshIntervalNumber() const { return bannerRefreshInterval_.value_or(0); }
        void setBannerRefreshIntervalNumber(double seconds) { setBannerRefreshInterval(seconds); }
        double bannerPrecacheIntervalNumber() const { return bannerPrecacheInterval.value_or(0); }
        void setBannerPrecacheIntervalNumber(double seconds) { bannerPrecacheInterval = seconds; }

    private:
        std::optional<double> bannerRefreshInterval_;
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
        // Starts absent. When set, called for each ad object of the mediation SDK just before
        // it loads; every entry becomes an extra parameter of that ad.
        std::function<std::map<std::string, std::string>(const sys::sdk::ads::mediation::Ad&)>
            adExtraParameters;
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

// The items' textual descriptions joined with the separator, as one line of the ads log. The
// terminator is accepted for the callers' sake and not written.
template <class... Items>
void adsLog(const std::tuple<Items...>& items, std::string_view separator = " ",
            std::string_view terminator = "\n") {
    (void)terminator;
    adsLog(std::apply(
        [separator](const auto&... item) { return TilvLog::joined(separator, item...); }, items));
}

} // namespace tilvane
