/*
 * Starts the ad SDKs, connects their preloaded ads to the two fronts and passes on-demand shows to
 * one mediator. `run` starts AppLovin, whose answer leads to `appLovinStarted`, which starts
 * AdMob, whose answer leads to `adMobStarted`; a `RunGroup` entry stays open along that whole
 * chain. Amazon and PubMatic are set up within `run` itself. The configuration is read at the
 * moment of use, so it must be filled before `run`.
 */
#include "platform/ads/AdsManager.hpp"

#include "platform/ads/AdMobInterstitial.hpp"
#include "platform/ads/AdMobRewardedVideo.hpp"
#include "platform/ads/AppLovinInterstitial.hpp"
#include "platform/ads/AppLovinRewardedVideo.hpp"
#include "platform/ads/Banner.hpp"
#include "platform/device/Device.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/foundation/RegularFile.hpp"
#include "system/foundation/URL.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/ads/bidding/Bidders.hpp"

#include <optional>

namespace tilvane {
namespace {

// Counts the entries of the run; when the last one has left, the run's completion is posted
// to the main loop.
class RunGroup {
public:
    explicit RunGroup(std::function<void()> completion)
        : completion_(std::move(completion)) {}
    void enter() { ++entries_; }
    // `notified_` keeps the group from finishing while `run` is still adding entries. If AppLovin
    // and AdMob both answered inside the call, the count would go 1, 0, 1, 0, 1, 0 and only
    // `notify` would finish. With AppLovin pending it goes 1, 2, 1, 2, 1, and the last `leave`
    // finishes. Each `enter` needs exactly one `leave`.
    void leave() {
        if (--entries_ == 0 && notified_) {
            finish();
        }
    }
    void notify() {
        notified_ = true;
        if (entries_ == 0) {
            finish();
        }
    }

private:
    void finish() {
        // Posted rather than called, so the completion runs after `run` has returned even when
        // every entry left at once.
        sys::mainLoop().post([completion = std::move(completion_)] {
            if (completion) {
                completion();
            }
        });
    }

    std::function<void()> completion_;
    int entries_ = 0;
    bool notified_ = false;
};

template <class Front, class Object>
void attachFront(const std::shared_ptr<Front>& front, const std::shared_ptr<Object>& object) {
    // A mediator may have no object for the format. The front is updated either way, because an
    // object tells only changes and may have become ready before it was attached.
    if (object) {
        object->attach(front);
    }
    front->updateReadiness();
}

} // namespace

AdsManager::Environment AdsManager::deviceEnvironment() {
    return {[] { return Device::shared().appTrackingAuthorizationStatus(); },
            [] { return Device::shared().idfa(); },
            [](AdsManager& manager, Mediator mediator) {
                // Every mediator other than AppLovin gets the AdMob objects.
                return mediator == Mediator::applovin
                           ? MediatorObjects{AppLovinInterstitial::make(manager),
                                             AppLovinRewardedVideo::make(manager)}
                           : MediatorObjects{AdMobInterstitial::make(manager),
                                             AdMobRewardedVideo::make(manager)};
            }};
}

std::shared_ptr<AdsManager> AdsManager::shared() {
    static const std::shared_ptr<AdsManager> instance = make(deviceEnvironment());
    return instance;
}

std::shared_ptr<AdsManager> AdsManager::make(Environment environment) {
    // The constructor is private, which rules out `make_shared`. The shared owner is what makes
    // `weak_from_this` work in `run`.
    return std::shared_ptr<AdsManager>(new AdsManager(std::move(environment)));
}

// The fronts receive a reference to a manager that is still being built and has no shared owner
// yet.
AdsManager::AdsManager(Environment environment)
    : environment_(std::move(environment))
    , interstitial_(std::make_shared<Interstitial>(*this))
    , rewardedVideo_(std::make_shared<RewardedVideo>(*this)) {}

void AdsManager::run(std::function<void()> completion) {
    installAppearanceHooks();
    auto group = std::make_shared<RunGroup>(std::move(completion));
    // Only the exact status "authorized" turns tracking on. The flag is set before the mediators'
    // objects are made, as those may start loading immediately.
    sys::sdk::ads::bidding::AudienceNetwork::setAdvertiserTrackingEnabled(
        environment_.trackingAuthorizationStatus() == "authorized");

    group->enter(); // the mediators
    const std::weak_ptr<AdsManager> weak = weak_from_this();
    // The copy of `group` keeps it alive after `run` returns, until the mediators have answered.
    const auto leave = [group] { group->leave(); };
    // The field is filled before the start, because `appLovinStarted` reads it and the answer
    // might come within the call.
    appLovin_ = std::make_shared<AppLovinManager>(
        *this, environment_.makeMediatorObjects(*this, Mediator::applovin));
    appLovin_->run([weak, leave] {
        if (const auto self = weak.lock()) {
            self->appLovinStarted(leave);
        } else {
            // The entry is left even when the manager has gone, so the completion is still told.
            leave();
        }
    });

    group->enter(); // Amazon: nothing waits for its SDK
    startAmazon();
    group->leave();

    group->enter(); // PubMatic
    setUpPubMatic();
    group->leave();

    // Must follow the last `enter`; from here on the count reaching 0 ends the run.
    group->notify();
}

void AdsManager::appLovinStarted(const std::function<void()>& leave) {
    attachFront(interstitial_, appLovin_->interstitial());
    attachFront(rewardedVideo_, appLovin_->rewardedVideo());
    // AdMob's manager and preloading objects come into being only now. Until then
    // `mediatorManager` gives null for AdMob and `route` answers false for it.
    adMob_ = std::make_shared<AdMobManager>(
        *this, environment_.makeMediatorObjects(*this, Mediator::admob));
    const std::weak_ptr<AdsManager> weak = weak_from_this();
    adMob_->run([weak, leave] {
        if (const auto self = weak.lock()) {
            self->adMobStarted(leave);
        } else {
            leave();
        }
    });
}

void AdsManager::adMobStarted(const std::function<void()>& leave) {
    attachFront(interstitial_, adMob_->interstitial());
    attachFront(rewardedVideo_, adMob_->rewardedVideo());
    // Leaves the mediators' entry only after both fronts are attached, so the run's completion
    // finds them connected.
    leave();
}

void AdsManager::startAmazon() {
    const auto& amazon = config_.networks.amazon;
    // Without an Amazon part in the configuration its SDK is not started at all.
    if (!amazon) {
        return;
    }
    const bool test = config_.settings.isTestMode;
    sys::sdk::ads::bidding::AmazonInitializationConfiguration configuration;
    configuration.isTestMode = test;
    configuration.isStoreAttributionTestMode = test;
    configuration.logLevel = test ? 2 : 7;
    configuration.mraidPolicy = 3;
    configuration.supportedMraidVersions = {"1.0", "2.0", "3.0"};
    configuration.usesGeolocation = amazon->useGeolocation;
    sys::sdk::ads::bidding::AmazonAds::initialize(amazon->appKey, 5, std::move(configuration));
}

void AdsManager::setUpPubMatic() {
    const auto& pubMatic = config_.networks.pubMatic;
    if (!pubMatic) {
        return;
    }
    // A store address that does not parse, or that has no scheme, leaves the application
    // information unset.
    if (const auto url = sys::URL::fromString(pubMatic->storeUrl); url && url->scheme()) {
        sys::sdk::ads::bidding::PubMatic::setApplicationInfo({url->absoluteString()});
    }
}

bool AdsManager::showAppOpen(const PresenterBlock& presenter, const MarketingContext& context,
                             std::function<bool()> shouldContinueAfterLoad,
                             std::function<void(bool)> completion) {
    return route(OnDemandFormat::appOpen, presenter, context, std::move(shouldContinueAfterLoad),
                 std::move(completion));
}

bool AdsManager::showInstantInter(const PresenterBlock& presenter, const MarketingContext& context,
                                  std::function<bool()> shouldContinueAfterLoad,
                                  std::function<void(bool)> completion) {
    return route(OnDemandFormat::instantInterstitial, presenter, context,
                 std::move(shouldContinueAfterLoad), std::move(completion));
}

bool AdsManager::route(OnDemandFormat format, const PresenterBlock& presenter,
                       const MarketingContext& context,
                       std::function<bool()> shouldContinueAfterLoad,
                       std::function<void(bool)> completion) {
    const auto& priority = config_.settings.interstitialMediationPriority;
    // Only the first entry counts; a mediator without its manager yet answers false.
    if (priority.empty()) {
        return false;
    }
    // A missing AdMob manager falls through to the check below, which answers false: the list
    // AdMob, AppLovin does not fall back to AppLovin, even when AppLovin is running.
    if (priority.front() == Mediator::admob && adMob_) {
        // The configured controller replaces only an empty block; a block that returns null is
        // taken at its word.
        const auto from = presenter ? presenter() : viewControllerForPresenting();
        if (format == OnDemandFormat::appOpen) {
            adMob_->showAppOpen(from, context, std::move(shouldContinueAfterLoad),
                                std::move(completion));
        } else {
            adMob_->showInstantInter(from, context, std::move(shouldContinueAfterLoad),
                                     std::move(completion));
        }
        return true;
    }
    if (priority.front() != Mediator::applovin || !appLovin_) {
        // On false the two callbacks are destroyed uncalled, so the caller must react to the
        // answer itself.
        return false;
    }
    if (format == OnDemandFormat::appOpen) {
        appLovin_->showAppOpen(context, std::move(shouldContinueAfterLoad), std::move(completion));
    } else {
        appLovin_->showInstantInter(context, std::move(shouldContinueAfterLoad),
                                    std::move(completion));
    }
    return true;
}

void AdsManager::pauseBanners() {
    sys::NotificationCenter::defaultCenter().post(std::string(pauseBannerNotification));
}

void AdsManager::resumeBanners() {
    sys::NotificationCenter::defaultCenter().post(std::string(resumeBannerNotification));
}

// The pointer is not owning: it is good only while this manager holds the mediator, and a setter
// may replace it.
MediatorManager* AdsManager::mediatorManager(Mediator mediator) const {
    switch (mediator) {
    case Mediator::applovin:
        return appLovin_.get();
    case Mediator::admob:
        return adMob_.get();
    default:
        return nullptr;
    }
}

std::shared_ptr<sys::ui::ViewController> AdsManager::viewControllerForPresenting() {
    return config_.settings.viewControllerForPresenting();
}

std::shared_ptr<sys::ui::View> AdsManager::bannerPlaceholder() {
    const auto& placeholder = config_.settings.bannerPlaceholder;
    // An unset closure counts as having no placeholder.
    return placeholder ? placeholder() : nullptr;
}

void AdsManager::trackImpression(Mediator mediator, TilvAdType adType, std::string_view,
                                 std::string_view network, const MarketingContext&) {
    // The qualified name reaches the free function; unqualified, the member of the same name would
    // hide it.
    tilvane::trackImpression(config_.settings, mediator, adType, network);
}

void AdsManager::trackILRD(Mediator mediator, TilvAdType adType,
                           const std::optional<AdPayload>& payload) {
    tilvane::trackILRD(config_.settings, mediator, adType, payload);
}

const std::string& AdsManager::adsModuleVersion() {
    // The first answer stays for the whole process, including "unknown".
    static const std::string version = moduleVersion(sys::Bundle::main());
    return version;
}

std::string AdsManager::moduleVersion(const sys::Bundle& main) {
    const auto folder = main.bundlePath() / "Tilvane_AdsModule_Tilvane_AdsModule.bundle";
    std::optional<std::string> text;
    try {
        // The module's information file names its version.
        text = sys::readRegularFile(folder / "Tilvane_AdsModule_Info.json", 1024 * 1024,
                                    sys::Links::follow);
    } catch (const sys::FileError&) {
    }
    if (!text) {
        return "unknown";
    }
    // The last argument turns parse exceptions off: broken JSON gives a discarded value, which is
    // no object and ends as "unknown".
    const auto info = nlohmann::json::parse(*text, nullptr, false);
    // The order matters, since `contains` and `at` rely on the checks before them. A numeric
    // version such as 3 also gives "unknown".
    if (!info.is_object() || !info.contains("version") || !info.at("version").is_string()) {
        return "unknown";
    }
    return info.at("version").get<std::string>();
}

} // namespace tilvane
