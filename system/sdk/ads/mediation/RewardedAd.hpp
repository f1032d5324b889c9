// The mediation SDK's rewarded ad: one shared object per ad unit, loaded and shown like its
// interstitial. Once on screen the video starts; when a countdown on the main loop's clock ends
// while the ad is still on screen, the video completes and the user is rewarded. Events arrive
// on the main loop; the rewarded events go to a delegate that is a `RewardedAdDelegate`.
#pragma once

#include "system/sdk/ads/mediation/InterstitialAd.hpp"

#include <chrono>

namespace sys::sdk::ads::mediation {

struct Reward {
    std::string label;
    int amount = 0;
};

class RewardedAdDelegate : public AdDelegate {
public:
    virtual void didStartRewardedVideo(Ad& ad) = 0;
    virtual void didCompleteRewardedVideo(Ad& ad) = 0;
    virtual void didRewardUser(Ad& ad, const Reward& reward) = 0;
};

class RewardedAd final : public InterstitialAd {
public:
    static constexpr std::chrono::seconds countdown{5};
    // What every rewarded ad of the stand-in gives.
    static const Reward reward;

    // The SDK's object for the unit, made on first use and kept (main thread only).
    static std::shared_ptr<RewardedAd> shared(const std::string& adUnitIdentifier);
    // Forgets every shared object, for tests.
    static void removeAllShared();

    explicit RewardedAd(std::string adUnitIdentifier)
        : InterstitialAd(std::move(adUnitIdentifier), "REWARDED", "rewarded") {}

private:
    void displayed() override;
    void closing() override { onScreen_ = false; }
    void tellRewarded(const std::function<void(RewardedAdDelegate&, Ad&)>& event);

    bool onScreen_ = false;
};

} // namespace sys::sdk::ads::mediation
