/*
 * Starts the two ad SDKs and runs their on-demand ads. Both run methods hand the SDK's start to
 * the pool and bring its answer back through onMainThread. The show methods differ in format and
 * field and share their manager's request, which keeps a new ad object in the given field and
 * clears that field from the completion. A newer request of the same kind takes over the field,
 * and an identity check keeps an older one from clearing it.
 */
#include "platform/ads/MediatorManagers.hpp"

#include "platform/ads/AdsManager.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/sdk/ads/mediation/MediationSdk.hpp"
#include "system/sdk/ads/mobileads/MobileAds.hpp"

namespace tilvane {
namespace {

// The SDK answers on its own thread; the run completion always comes on the main thread.
void onMainThread(std::function<void()> completion) {
    // On the main thread the completion runs inside the SDK's callback, before that returns;
    // elsewhere it waits for the loop.
    if (sys::isMainThread()) {
        completion();
    } else {
        sys::mainLoop().post(std::move(completion));
    }
}

} // namespace

void AppLovinManager::run(std::function<void()> completion) {
    const auto finish = [completion = std::move(completion)] {
        // Calling an empty std::function throws, so this test lets callers pass none.
        if (completion) {
            completion();
        }
    };
    auto* sdk = sys::sdk::ads::mediation::Sdk::shared();
    AdsManagerConfig& config = manager_.config();
    if (!sdk || !config.mediation.appLovin) {
        finish();
        return;
    }
    // These settings come before the start is posted, so the SDK has them when it initialises.
    sdk->setMediationProvider("max");
    sdk->settings().isMuted = config.settings.isSoundMuted;
    if (config.settings.isTestMode) {
        sdk->settings().testDeviceAdvertisingIdentifiers = {manager_.advertisingIdentifier()};
        sdk->settings().isVerboseLoggingEnabled = true;
    }
    // Only the SDK pointer and finish are captured, so the completion does not depend on the
    // manager still being alive.
    sys::globalQueue().post([sdk, finish] {
        sdk->initialize(
            [finish](const sys::sdk::ads::mediation::SdkConfiguration&) { onMainThread(finish); });
    });
}

void AppLovinManager::showAppOpen(const MarketingContext&,
                                  std::function<bool()> shouldContinueAfterLoad,
                                  std::function<void(bool)> completion) {
    request(&AppLovinManager::appOpen_, OnDemandFormat::appOpen, std::move(shouldContinueAfterLoad),
            std::move(completion));
}

void AppLovinManager::showInstantInter(const MarketingContext&,
                                       std::function<bool()> shouldContinueAfterLoad,
                                       std::function<void(bool)> completion) {
    request(&AppLovinManager::instantInterstitial_, OnDemandFormat::instantInterstitial,
            std::move(shouldContinueAfterLoad), std::move(completion));
}

void AppLovinManager::request(std::shared_ptr<AppLovinOnDemandAd> AppLovinManager::* field,
                              OnDemandFormat format, std::function<bool()> shouldContinueAfterLoad,
                              std::function<void(bool)> completion) {
    auto object = std::make_shared<AppLovinOnDemandAd>(manager_, format);
    // Stored before show, because a completion that runs inside show compares against this field.
    // The local pointer keeps the object alive even if that completion empties the field.
    this->*field = object;
    const std::weak_ptr<AppLovinManager> weak = weak_from_this();
    // Held weakly because an object that stores this completion would otherwise keep itself alive
    // through it.
    const std::weak_ptr<AppLovinOnDemandAd> weakObject = object;
    object->show(std::move(shouldContinueAfterLoad),
                 [weak, weakObject, field, completion = std::move(completion)](bool shown) {
                     // The caller is told first and may start another request from there. If ad A
                     // finishes after ad B took the field, the comparison sees B against A, or
                     // against null once A is gone, and B stays.
                     if (completion) {
                         completion(shown);
                     }
                     const auto self = weak.lock();
                     if (self && (self.get()->*field) == weakObject.lock()) {
                         (self.get()->*field).reset();
                     }
                 });
}

void AdMobManager::run(std::function<void()> completion) {
    const auto finish = [completion = std::move(completion)] {
        if (completion) {
            completion();
        }
    };
    // Only the configuration decides here; the SDK object is first asked for on the pool.
    if (!manager_.config().mediation.adMob) {
        finish();
        return;
    }
    sys::globalQueue().post([finish] {
        sys::sdk::ads::mobileads::MobileAds::shared().start(
            [finish](const sys::sdk::ads::mobileads::InitializationStatus&) {
                onMainThread(finish);
            });
    });
}

} // namespace tilvane

namespace tilvane {

void AdMobManager::showAppOpen(const std::shared_ptr<sys::ui::ViewController>& presenter,
                               const MarketingContext&,
                               std::function<bool()> shouldContinueAfterLoad,
                               std::function<void(bool)> completion) {
    request(&AdMobManager::appOpen_, OnDemandFormat::appOpen, presenter,
            std::move(shouldContinueAfterLoad), std::move(completion));
}

void AdMobManager::showInstantInter(const std::shared_ptr<sys::ui::ViewController>& presenter,
                                    const MarketingContext&,
                                    std::function<bool()> shouldContinueAfterLoad,
                                    std::function<void(bool)> completion) {
    request(&AdMobManager::instantInterstitial_, OnDemandFormat::instantInterstitial, presenter,
            std::move(shouldContinueAfterLoad), std::move(completion));
}

void AdMobManager::request(std::shared_ptr<AdMobOnDemandAd> AdMobManager::* field,
                           OnDemandFormat format,
                           const std::shared_ptr<sys::ui::ViewController>& presenter,
                           std::function<bool()> shouldContinueAfterLoad,
                           std::function<void(bool)> completion) {
    auto object = std::make_shared<AdMobOnDemandAd>(manager_, format);
    this->*field = object;
    // weak_from_this works only once a shared_ptr owns the manager; otherwise the lock below fails
    // and the field keeps the ad after its completion.
    const std::weak_ptr<AdMobManager> weak = weak_from_this();
    const std::weak_ptr<AdMobOnDemandAd> weakObject = object;
    object->show(presenter, std::move(shouldContinueAfterLoad),
                 [weak, weakObject, field, completion = std::move(completion)](bool shown) {
                     if (completion) {
                         completion(shown);
                     }
                     const auto self = weak.lock();
                     if (self && (self.get()->*field) == weakObject.lock()) {
                         (self.get()->*field).reset();
                     }
                 });
}

} // namespace tilvane
