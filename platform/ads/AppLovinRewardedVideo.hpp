// The AppLovin rewarded video that preloads: at every update it takes the mediation SDK's shared
// rewarded ad of its unit (ready at once when that ad already is), loads it with the current
// header bids and retries a failed load every 5 seconds on the main loop while the flag is on.
// It tells its observers each change of readiness, shows when the front asks and tells the
// caller once whether the user was rewarded, the reward's label and amount. Banners pause when
// the video starts; closing resumes them after the caller's answer and loads the next ad when
// the flag is on. A show while another is under way answers (false, nothing, 0) at once.
#pragma once

#include "platform/ads/Outputs.hpp"
#include "platform/ads/PreloadingAd.hpp"
#include "system/sdk/ads/mediation/RewardedAd.hpp"

#include <chrono>

namespace tilvane {

class AdsManager;

class AppLovinRewardedVideo final : public PreloadingRewardedVideo,
                                    public sys::sdk::ads::mediation::RewardedAdDelegate,
                                    public sys::sdk::ads::mediation::RevenueDelegate,
                                    public std::enable_shared_from_this<AppLovinRewardedVideo> {
public:
    static constexpr std::chrono::milliseconds retryDelay{5000};

    // Starts loading at once when the configuration's rewarded-video flag is on.
    static std::shared_ptr<AppLovinRewardedVideo> make(AdsManager& manager);

    bool isReady() const override { return isReady_; }
    void setIsReady(bool ready) override;
    void attach(const std::shared_ptr<ReadinessObserver>& output) override { outputs_.add(output); }
    void update() override;
    void dropAd() override { rewardedVideo_.reset(); }
    // The presenter is not used: the SDK's ad presents itself.
    void show(const std::shared_ptr<sys::ui::ViewController>& presenter,
              const MarketingContext& context, RewardCompletion completion) override;

    const std::shared_ptr<sys::sdk::ads::mediation::RewardedAd>& rewardedVideo() const {
        return rewardedVideo_;
    }

    void didLoad(sys::sdk::ads::mediation::Ad& ad) override;
    void didFailToLoad(const std::string& adUnitIdentifier,
                       const sys::sdk::ads::AdError& error) override;
    void didDisplay(sys::sdk::ads::mediation::Ad&) override {}
    void didHide(sys::sdk::ads::mediation::Ad& ad) override;
    void didClick(sys::sdk::ads::mediation::Ad&) override {}
    void didFailToDisplay(sys::sdk::ads::mediation::Ad& ad,
                          const sys::sdk::ads::AdError& error) override;
    void didStartRewardedVideo(sys::sdk::ads::mediation::Ad& ad) override;
    void didCompleteRewardedVideo(sys::sdk::ads::mediation::Ad&) override {}
    void didRewardUser(sys::sdk::ads::mediation::Ad& ad,
                       const sys::sdk::ads::mediation::Reward& reward) override;
    void didPayRevenue(sys::sdk::ads::mediation::Ad& ad) override;

private:
    using Reward = sys::sdk::ads::mediation::Reward;

    explicit AppLovinRewardedVideo(AdsManager& manager)
        : manager_(manager) {}
    void scheduleRetry();
    // Tells the show's wrapper, when one is held, the reward of the ended show (or nothing),
    // then resumes the banners and loads the next ad when the flag is on.
    void showEnded(std::optional<Reward> reward);

    AdsManager& manager_;
    std::shared_ptr<sys::sdk::ads::mediation::RewardedAd> rewardedVideo_;
    std::function<void(std::optional<Reward>)> completion_;
    std::optional<Reward> reward_;
    Outputs<ReadinessObserver> outputs_;
    MarketingContext marketingContext_;
    bool isReady_ = false;
};

} // namespace tilvane
