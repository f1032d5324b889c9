// The two mediator managers: each starts its SDK when the ads manager runs and owns its
// mediator's preloading interstitial and rewarded-video objects for the process.
#pragma once

#include "platform/ads/AdMobOnDemandAd.hpp"
#include "platform/ads/AppLovinOnDemandAd.hpp"
#include "platform/ads/PreloadingAd.hpp"

#include <functional>
#include <memory>

namespace tilvane {

class AdsManager;

struct MediatorObjects {
    std::shared_ptr<PreloadingInterstitial> interstitial;
    std::shared_ptr<PreloadingRewardedVideo> rewardedVideo;
};

class MediatorManager {
public:
    explicit MediatorManager(MediatorObjects objects)
        : objects_(std::move(objects)) {}
    virtual ~MediatorManager() = default;

    const std::shared_ptr<PreloadingInterstitial>& interstitial() const {
        return objects_.interstitial;
    }
    const std::shared_ptr<PreloadingRewardedVideo>& rewardedVideo() const {
        return objects_.rewardedVideo;
    }
    // Starts the SDK; the completion runs once: at once on this thread when there is nothing to
    // start, else on the main thread after the SDK's answer.
    virtual void run(std::function<void()> completion) = 0;

private:
    MediatorObjects objects_;
};

// Over the mediation SDK: provider "max", muted as configured, in test mode the device's
// advertising identifier as the one test device and verbose logging; initialised on the pool.
class AppLovinManager final : public MediatorManager,
                              public std::enable_shared_from_this<AppLovinManager> {
public:
    AppLovinManager(AdsManager& manager, MediatorObjects objects)
        : MediatorManager(std::move(objects))
        , manager_(manager) {}
    void run(std::function<void()> completion) override;

    // One request object per call, kept in the field of its kind until its completion; the
    // field is emptied then only when it still holds that request's object (a newer request
    // may have replaced it). The marketing context has no effect on these formats.
    void showAppOpen(const MarketingContext& context, std::function<bool()> shouldContinueAfterLoad,
                     std::function<void(bool)> completion);
    void showInstantInter(const MarketingContext& context,
                          std::function<bool()> shouldContinueAfterLoad,
                          std::function<void(bool)> completion);
    const std::shared_ptr<AppLovinOnDemandAd>& appOpen() const { return appOpen_; }
    const std::shared_ptr<AppLovinOnDemandAd>& instantInterstitial() const {
        return instantInterstitial_;
    }

private:
    void request(std::shared_ptr<AppLovinOnDemandAd> AppLovinManager::* field,
                 OnDemandFormat format, std::function<bool()> shouldContinueAfterLoad,
                 std::function<void(bool)> completion);

    AdsManager& manager_;
    std::shared_ptr<AppLovinOnDemandAd> instantInterstitial_;
    std::shared_ptr<AppLovinOnDemandAd> appOpen_;
};

// Over the second ad SDK: started on the pool with nothing set before. Its on-demand requests
// are kept as AppLovin's are, and present from the caller's view controller.
class AdMobManager final : public MediatorManager,
                           public std::enable_shared_from_this<AdMobManager> {
public:
    AdMobManager(AdsManager& manager, MediatorObjects objects)
        : MediatorManager(std::move(objects))
        , manager_(manager) {}
    void run(std::function<void()> completion) override;

    void showAppOpen(const std::shared_ptr<sys::ui::ViewController>& presenter,
                     const MarketingContext& context, std::function<bool()> shouldContinueAfterLoad,
                     std::function<void(bool)> completion);
    void showInstantInter(const std::shared_ptr<sys::ui::ViewController>& presenter,
                          const MarketingContext& context,
                          std::function<bool()> shouldContinueAfterLoad,
                          std::function<void(bool)> completion);
    const std::shared_ptr<AdMobOnDemandAd>& appOpen() const { return appOpen_; }
    const std::shared_ptr<AdMobOnDemandAd>& instantInterstitial() const {
        return instantInterstitial_;
    }

private:
    void request(std::shared_ptr<AdMobOnDemandAd> AdMobManager::* field, OnDemandFormat format,
                 const std::shared_ptr<sys::ui::ViewController>& presenter,
                 std::function<bool()> shouldContinueAfterLoad,
                 std::function<void(bool)> completion);

    AdsManager& manager_;
    std::shared_ptr<AdMobOnDemandAd> instantInterstitial_;
    std::shared_ptr<AdMobOnDemandAd> appOpen_;
};

} // namespace tilvane
