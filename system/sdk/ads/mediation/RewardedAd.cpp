/*
 * Adds the timed reward to the interstitial flow. The base calls displayed() once the creative is
 * up, which starts the countdown, and closing() clears onScreen_, which is checked when the
 * countdown ends.
 */
#include "system/sdk/ads/mediation/RewardedAd.hpp"

#include "system/runtime/MainLoop.hpp"

#include <map>

namespace sys::sdk::ads::mediation {
namespace {

std::map<std::string, std::shared_ptr<RewardedAd>>& sharedAds() {
    static std::map<std::string, std::shared_ptr<RewardedAd>> ads;
    return ads;
}

} // namespace

const Reward RewardedAd::reward{"coins", 10};

std::shared_ptr<RewardedAd> RewardedAd::shared(const std::string& adUnitIdentifier) {
    // A new unit gets a null entry from operator[], and the reference lets the assignment below
    // fill that entry in place.
    auto& ad = sharedAds()[adUnitIdentifier];
    if (!ad) {
        ad = std::make_shared<RewardedAd>(adUnitIdentifier);
    }
    return ad;
}

void RewardedAd::removeAllShared() {
    sharedAds().clear();
}

void RewardedAd::tellRewarded(const std::function<void(RewardedAdDelegate&, Ad&)>& event) {
    // A delegate that is only an AdDelegate fails the cast and gets no rewarded events.
    if (const auto rewarded = std::dynamic_pointer_cast<RewardedAdDelegate>(delegate().lock())) {
        event(*rewarded, *this);
    }
}

void RewardedAd::displayed() {
    onScreen_ = true;
    tellRewarded([](RewardedAdDelegate& delegate, Ad& ad) { delegate.didStartRewardedVideo(ad); });
    const std::weak_ptr<RewardedAd> weak = std::static_pointer_cast<RewardedAd>(shared_from_this());
    mainLoop().postAfter(countdown, [weak] {
        const auto self = weak.lock();
        // With the 5 second countdown, closing after 3 seconds clears onScreen_, so the task ends
        // here without completion or reward.
        if (!self || !self->onScreen_) {
            return;
        }
        self->tellRewarded(
            [](RewardedAdDelegate& delegate, Ad& ad) { delegate.didCompleteRewardedVideo(ad); });
        self->tellRewarded(
            [](RewardedAdDelegate& delegate, Ad& ad) { delegate.didRewardUser(ad, reward); });
    });
}

} // namespace sys::sdk::ads::mediation
