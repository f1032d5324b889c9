// What the preload cycle of a mediator's full-screen object reads for its format: the ad unit,
// the header-bidding slot, the priority list, the load flag, the bid type and the report type.
#pragma once

#include "platform/ads/AdType.hpp"
#include "platform/ads/BidAttachment.hpp"

namespace tilvane {

struct PreloadFormat {
    std::optional<std::string> AdsManagerConfig::AdUnitsConfig::* unit;
    SlotField slot;
    std::vector<Mediator> AdsManagerConfig::Settings::* priority;
    bool AdsManagerConfig::Settings::* loadFlag;
    BidType bidType;
    TilvAdType adType;
};

inline const PreloadFormat interstitialPreloadFormat{
    &AdsManagerConfig::AdUnitsConfig::interstitial,
    &AdsManagerConfig::HeaderBiddingConfig::interstitialSlot,
    &AdsManagerConfig::Settings::interstitialMediationPriority,
    &AdsManagerConfig::Settings::shouldUpdateIntertstitials,
    BidType::interstitial,
    TilvAdType::interstitial};

inline const PreloadFormat rewardedPreloadFormat{
    &AdsManagerConfig::AdUnitsConfig::rewarded,
    &AdsManagerConfig::HeaderBiddingConfig::rewardedSlot,
    &AdsManagerConfig::Settings::rewardedVideoMediationPriority,
    &AdsManagerConfig::Settings::shouldUpdateRewardedVideos,
    BidType::rewarded,
    TilvAdType::reward_video};

} // namespace tilvane
