// How a mediator's ad request takes the kept header bids of its slot: the AppLovin ad object
// gets the Amazon response as local extra "amazon_ad_response" and the Smaato extras with text
// keys as local extras; the second SDK's request gets the Amazon response and the Smaato extras
// as network extras and the Smaato keywords as one more keyword. Every passed bid is reported
// as a header-bidding impression. After a successful load the slot's bids are renewed.
#pragma once

#include "platform/ads/HeaderBidding.hpp"
#include "platform/config/AdsModule.hpp"
#include "system/sdk/ads/mediation/MediationSdk.hpp"
#include "system/sdk/ads/mobileads/Request.hpp"

namespace tilvane {

class AdsManager;

using SlotField = std::optional<std::string> AdsManagerConfig::HeaderBiddingConfig::*;

void attachBids(AdsManager& manager, const std::optional<AdsManagerConfig::HeaderBidding>& bidding,
                SlotField slot, BidType type, sys::sdk::ads::mediation::Ad& ad);
void attachBids(AdsManager& manager, const std::optional<AdsManagerConfig::HeaderBidding>& bidding,
                SlotField slot, BidType type, sys::sdk::ads::mobileads::Request& request);
// Amazon first, then Smaato, each only when its slot is configured.
void renewBids(const std::optional<AdsManagerConfig::HeaderBidding>& bidding, SlotField slot,
               BidType type);

} // namespace tilvane
