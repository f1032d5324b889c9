// The ads module's entry point: the configuration every object of the module reads at each use,
// the two mediator managers, the two full-screen fronts, banner pausing by broadcast, the
// presenter and placeholder questions, the reports, and the run that starts the module once at
// launch. The launch hands the shared instance to the platform start-up:
//     platforms->setAdsModule(tilvane::AdsManager::shared());
// before the run; the start-up then fills `config()` and calls `run` once on the main loop.
#pragma once

#include "platform/ads/AdEventTracking.hpp"
#include "platform/ads/FullScreenFronts.hpp"
#include "platform/ads/MediatorManagers.hpp"
#include "platform/config/AdsModule.hpp"
#include "system/bundle/Bundle.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tilvane {

inline constexpr std::string_view pauseBannerNotification = "TilvAdsPauseBannerNotification";
inline constexpr std::string_view resumeBannerNotification = "TilvAdsResumeBannerNotification";

class AdsManager final : public AdsModule, public std::enable_shared_from_this<AdsManager> {
public:
    // What the manager asks of the device and who makes each mediator's preloading objects.
    struct Environment {
        std::function<std::string()> trackingAuthorizationStatus;
        std::function<std::string()> advertisingIdentifier;
        std::function<MediatorObjects(AdsManager&, Mediator)> makeMediatorObjects;
    };
    // The device kit's answers; both mediators' preloading interstitials and rewarded videos.
    static Environment deviceEnvironment();

    // The module's one instance, made on first use.
    static std::shared_ptr<AdsManager> shared();
    static std::shared_ptr<AdsManager> make(Environment environment);

    AdsManagerConfig& config() override { return config_; }
    // Installs the banners' appearance hooks (once per process), sets the audience network's
    // tracking flag, starts AppLovin and then AdMob, sets up Amazon
    // and PubMatic, attaches the fronts after each mediator start; the completion runs on the
    // main loop after the AdMob start, never inside this call.
    void run(std::function<void()> completion) override;
    void startSession() override { resumeBanners(); }
    void endSession() override { pauseBanners(); }

    void pauseBanners();
    void resumeBanners();

    const std::shared_ptr<AppLovinManager>& appLovin() const { return appLovin_; }
    void setAppLovin(std::shared_ptr<AppLovinManager> manager) { appLovin_ = std::move(manager); }
    const std::shared_ptr<AdMobManager>& adMob() const { return adMob_; }
    void setAdMob(std::shared_ptr<AdMobManager> manager) { adMob_ = std::move(manager); }
    // The manager of `mediator` (applovin or admob) when it exists.
    MediatorManager* mediatorManager(Mediator mediator) const;

    // Routes an app-open or instant-interstitial request to the first mediator of the
    // interstitial priority list only: true when it was handed to that mediator's manager; false
    // for an empty list, a first entry that is no mediator and a mediator whose manager does not
    // exist yet. AdMob presents from the presenter block's controller, else from
    // `viewControllerForPresenting`; AppLovin's ads present themselves and the block is not
    // called. The completion is called once when the answer is true, never when it is false.
    using PresenterBlock = std::function<std::shared_ptr<sys::ui::ViewController>()>;
    bool showAppOpen(const PresenterBlock& presenter, const MarketingContext& context,
                     std::function<bool()> shouldContinueAfterLoad,
                     std::function<void(bool)> completion);
    bool showInstantInter(const PresenterBlock& presenter, const MarketingContext& context,
                          std::function<bool()> shouldContinueAfterLoad,
                          std::function<void(bool)> completion);

    Interstitial& interstitial() { return *interstitial_; }
    RewardedVideo& rewardedVideo() { return *rewardedVideo_; }

    // The configuration's closures, asked anew at every call.
    std::shared_ptr<sys::ui::ViewController> viewControllerForPresenting();
    std::shared_ptr<sys::ui::View> bannerPlaceholder();

    // The reports; the ad unit and the marketing context are accepted and not used.
    void trackImpression(Mediator mediator, TilvAdType adType, std::string_view adUnit,
                         std::string_view network, const MarketingContext& context = {});
    void trackILRD(Mediator mediator, TilvAdType adType, const std::optional<AdPayload>& payload);

    std::string advertisingIdentifier() const { return environment_.advertisingIdentifier(); }

    // The version of the module's resource bundle, read once: "unknown" when it has none.
    static const std::string& adsModuleVersion();
    // The "version" of "Tilvane_AdsModule_Info.json" in the bundle folder
    // "Tilvane_AdsModule_Tilvane_AdsModule.bundle" inside `main`; "unknown" when missing.
    static std::string moduleVersion(const sys::Bundle& main);

private:
    explicit AdsManager(Environment environment);
    bool route(OnDemandFormat format, const PresenterBlock& presenter,
               const MarketingContext& context, std::function<bool()> shouldContinueAfterLoad,
               std::function<void(bool)> completion);
    void appLovinStarted(const std::function<void()>& leave);
    void adMobStarted(const std::function<void()>& leave);
    void startAmazon();
    void setUpPubMatic();

    Environment environment_;
    AdsManagerConfig config_;
    std::shared_ptr<AppLovinManager> appLovin_;
    std::shared_ptr<AdMobManager> adMob_;
    std::shared_ptr<Interstitial> interstitial_;
    std::shared_ptr<RewardedVideo> rewardedVideo_;
};

} // namespace tilvane
