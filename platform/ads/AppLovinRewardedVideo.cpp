/*
 * Preloads a rewarded video and carries the reward from the SDK's callback to the caller. During a
 * show, didRewardUser() only stores the reward in reward_; didHide() later hands it to
 * showEnded(), which answers the caller, resumes the banners and starts the next update(). A
 * display failure takes the same path with no reward. completion_ is set for the length of a show
 * and blocks a second one.
 */
#include "platform/ads/AppLovinRewardedVideo.hpp"

#include "platform/ads/AdsManager.hpp"
#include "platform/ads/PreloadFormat.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace tilvane {

std::shared_ptr<AppLovinRewardedVideo> AppLovinRewardedVideo::make(AdsManager& manager) {
    // The object is given to a shared pointer before update(), which needs a working
    // weak_from_this() for the delegates and the retry.
    auto object = std::shared_ptr<AppLovinRewardedVideo>(new AppLovinRewardedVideo(manager));
    if (manager.config().settings.shouldUpdateRewardedVideos) {
        object->update();
    }
    return object;
}

void AppLovinRewardedVideo::setIsReady(bool ready) {
    if (ready == isReady_) {
        return;
    }
    isReady_ = ready;
    outputs_.tell(
        [ready](ReadinessObserver& output) { output.readinessChanged(ready, Mediator::applovin); });
}

void AppLovinRewardedVideo::update() {
    // Observers that last heard true hear false here, and then true again if the shared ad turns
    // out to be ready below.
    setIsReady(false);
    const AdsManagerConfig& config = manager_.config();
    const auto& part = config.mediation.appLovin;
    const auto& priority = config.settings.rewardedVideoMediationPriority;
    if (!sys::sdk::ads::mediation::Sdk::shared() || !part || !part->adUnits.rewarded ||
        std::ranges::find(priority, Mediator::applovin) == priority.end()) {
        return;
    }
    rewardedVideo_ = sys::sdk::ads::mediation::RewardedAd::shared(*part->adUnits.rewarded);
    // The delegates are set at each update, because the ad comes from the SDK's shared store and
    // is not made by this object.
    rewardedVideo_->setDelegate(weak_from_this());
    rewardedVideo_->setRevenueDelegate(weak_from_this());
    attachBids(manager_, part->headerBidding, rewardedPreloadFormat.slot,
               rewardedPreloadFormat.bidType, *rewardedVideo_);
    if (part->adExtraParameters) {
        for (const auto& [key, value] : part->adExtraParameters(*rewardedVideo_)) {
            rewardedVideo_->setExtraParameter(key, value);
        }
    }
    // An ad that is already ready needs no load, so readiness is set here instead of in didLoad().
    if (rewardedVideo_->isReady()) {
        setIsReady(true);
        return;
    }
    rewardedVideo_->load();
}

void AppLovinRewardedVideo::didLoad(sys::sdk::ads::mediation::Ad&) {
    if (const auto& part = manager_.config().mediation.appLovin) {
        renewBids(part->headerBidding, rewardedPreloadFormat.slot, rewardedPreloadFormat.bidType);
    }
    setIsReady(true);
}

void AppLovinRewardedVideo::didFailToLoad(const std::string&, const sys::sdk::ads::AdError&) {
    scheduleRetry();
}

void AppLovinRewardedVideo::scheduleRetry() {
    const std::weak_ptr<AppLovinRewardedVideo> weak = weak_from_this();
    sys::mainLoop().postAfter(retryDelay, [weak] {
        const auto self = weak.lock();
        if (self && self->manager_.config().settings.shouldUpdateRewardedVideos) {
            // The retry runs the whole of update(), not just load(), so a unit, priority or set of
            // extra parameters changed during the wait is picked up and the bids are attached
            // anew.
            self->update();
        }
    });
}

void AppLovinRewardedVideo::show(const std::shared_ptr<sys::ui::ViewController>&,
                                 const MarketingContext& context, RewardCompletion completion) {
    if (!rewardedVideo_ || !rewardedVideo_->isReady() || completion_) {
        if (completion) {
            completion(false, std::nullopt, 0);
        }
        return;
    }
    marketingContext_ = context;
    const std::weak_ptr<AppLovinRewardedVideo> weak = weak_from_this();
    // The optional reward becomes the caller's three values: a reward labelled "coins" with amount
    // 10 gives (true, "coins", 10.0), and no reward gives (false, nothing, 0). completion_ is
    // emptied after the caller's function returns, so a show() made inside it is refused.
    completion_ = [weak, completion = std::move(completion)](std::optional<Reward> reward) {
        if (completion) {
            completion(reward.has_value(),
                       reward ? std::optional<std::string>(reward->label) : std::nullopt,
                       reward ? static_cast<double>(reward->amount) : 0);
        }
        if (const auto self = weak.lock()) {
            self->completion_ = nullptr;
            self->marketingContext_.reset();
        }
    };
    // The reward of an earlier show must go, or closing this video early would pass it on as if it
    // had been earned again.
    reward_.reset();
    rewardedVideo_->show();
}

void AppLovinRewardedVideo::showEnded(std::optional<Reward> reward) {
    if (completion_) {
        const auto wrapper = completion_; // a copy: the wrapper empties the field
        wrapper(std::move(reward));
    }
    // These steps run even when no completion was held, so banners resume and the next load starts
    // in either case.
    manager_.resumeBanners();
    if (manager_.config().settings.shouldUpdateRewardedVideos) {
        update();
    }
}

void AppLovinRewardedVideo::didStartRewardedVideo(sys::sdk::ads::mediation::Ad& ad) {
    manager_.pauseBanners();
    manager_.trackImpression(Mediator::applovin, TilvAdType::reward_video, ad.adUnitIdentifier(),
                             ad.networkName());
}

void AppLovinRewardedVideo::didRewardUser(sys::sdk::ads::mediation::Ad&, const Reward& reward) {
    // The caller is not told yet: the reward waits until the video is hidden, and a later reward
    // in the same show replaces it.
    reward_ = reward;
}

void AppLovinRewardedVideo::didHide(sys::sdk::ads::mediation::Ad&) {
    showEnded(reward_);
}

void AppLovinRewardedVideo::didFailToDisplay(sys::sdk::ads::mediation::Ad&,
                                             const sys::sdk::ads::AdError&) {
    // A video that could not be displayed earns nothing, so reward_ is not consulted.
    showEnded(std::nullopt);
}

void AppLovinRewardedVideo::didPayRevenue(sys::sdk::ads::mediation::Ad& ad) {
    manager_.trackILRD(Mediator::applovin, TilvAdType::reward_video, adPayload(ad));
}

} // namespace tilvane
