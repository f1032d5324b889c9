// The two kinds of ad loaded on demand, with the ad type they report and the header-bidding slot
// their bids come from; shared by the adapters of both mediation SDKs.
#pragma once

#include "platform/ads/AdType.hpp"
#include "platform/ads/BidAttachment.hpp"

namespace tilvane {

enum class OnDemandFormat { appOpen, instantInterstitial };

inline TilvAdType adTypeOf(OnDemandFormat format) {
    return format == OnDemandFormat::appOpen ? TilvAdType::app_open : TilvAdType::interstitial;
}

inline SlotField slotOf(OnDemandFormat format) {
    return format == OnDemandFormat::appOpen
               ? &AdsManagerConfig::HeaderBiddingConfig::appOpenSlot
               : &AdsManagerConfig::HeaderBiddingConfig::instantInterstitialSlot;
}

} // namespace tilvane
