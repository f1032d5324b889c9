// The second ad SDK's rewarded video that preloads: it presents its held ad from the view
// controller the front gives, keeps the reward the user earns during the show and tells the
// caller once whether a reward was earned, its type and amount (false, nothing, 0 without one);
// then it drops the ad and loads the next one when the flag is on. A show while another is
// under way answers (false, nothing, 0) at once and leaves the first show alone.
#pragma once

#include "platform/ads/AdMobPreloadingAd.hpp"

namespace tilvane {

class AdMobRewardedVideo final : public AdMobPreloadingAd<PreloadingRewardedVideo> {
public:
    // Starts loading at once when the configuration's rewarded-video flag is on.
    static std::shared_ptr<AdMobRewardedVideo> make(AdsManager& manager);

    void show(const std::shared_ptr<sys::ui::ViewController>& presenter,
              const MarketingContext& context, RewardCompletion completion) override;

private:
    using Reward = sys::sdk::ads::mobileads::AdReward;

    explicit AdMobRewardedVideo(AdsManager& manager)
        : AdMobPreloadingAd(manager, rewardedPreloadFormat, FullScreenAd::Kind::rewarded) {}
    void showEnded(bool dismissed) override;
    void clearShow() override { completion_ = nullptr; }

    // Told the reward of the ended show, or nothing.
    std::function<void(std::optional<Reward>)> completion_;
    std::optional<Reward> reward_;
};

} // namespace tilvane
