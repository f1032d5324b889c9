/*
 * Turns each accepted show into one answer to the caller. `show` wraps the caller's completion in
 * `completion_`, the SDK's reward callback fills `reward_`, and `showEnded` runs the wrapper,
 * which answers and then tidies through the base class.
 */
#include "platform/ads/AdMobRewardedVideo.hpp"

#include "platform/ads/AdsManager.hpp"

namespace tilvane {

std::shared_ptr<AdMobRewardedVideo> AdMobRewardedVideo::make(AdsManager& manager) {
    auto object = std::shared_ptr<AdMobRewardedVideo>(new AdMobRewardedVideo(manager));
    if (manager.config().settings.shouldUpdateRewardedVideos) {
        object->update();
    }
    return object;
}

void AdMobRewardedVideo::show(const std::shared_ptr<sys::ui::ViewController>& presenter,
                              const MarketingContext& context, RewardCompletion completion) {
    // A filled `completion_` is the mark of a show under way.
    if (!ad_ || completion_) {
        if (completion) {
            completion(false, std::nullopt, 0);
        }
        return;
    }
    marketingContext_ = context;
    const std::weak_ptr<AdMobRewardedVideo> weak =
        std::static_pointer_cast<AdMobRewardedVideo>(shared_from_this());
    completion_ = [weak, completion = std::move(completion)](std::optional<Reward> reward) {
        // The caller is answered before the tidying, so a show started from inside the completion
        // is still refused.
        if (completion) {
            completion(reward.has_value(),
                       reward ? std::optional<std::string>(reward->type) : std::nullopt,
                       reward ? reward->amount : 0);
        }
        if (const auto self = weak.lock()) {
            self->tidyAfterShow();
        }
    };
    // Clears the reward of an earlier show, which would otherwise be paid again here.
    reward_.reset();
    // The callback holds the ad itself, so the reward can be read even after `dropAd` has emptied
    // `ad_`.
    const std::shared_ptr<FullScreenAd> presented = ad_;
    ad_->present(presenter, [weak, presented] {
        if (const auto self = weak.lock()) {
            self->reward_ = presented->adReward();
        }
    });
}

void AdMobRewardedVideo::showEnded(bool dismissed) {
    if (completion_) {
        const auto wrapper = completion_; // a copy: the wrapper empties the field
        wrapper(dismissed ? reward_ : std::nullopt);
    }
}

} // namespace tilvane
