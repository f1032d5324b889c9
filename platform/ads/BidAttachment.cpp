/*
 * Hands the bids already kept for a slot to an ad request, in two overloads that differ in how
 * each SDK takes extra data. Nothing here waits for a bidder: asking a service for a loader gives
 * back what it holds at that moment, and for a slot and type not asked for before, the same call
 * starts the first request, so that first ad usually goes without a bid. Attaching leaves the bid
 * in its loader, so later ad requests pass the same one until a renewal replaces it.
 */
#include "platform/ads/BidAttachment.hpp"

#include "platform/ads/AdsManager.hpp"

namespace tilvane {
namespace {

// The slot of a bidder when the mediator's bidding configuration names one.
std::optional<std::string>
slotOf(const std::optional<AdsManagerConfig::HeaderBiddingConfig>& bidder, SlotField slot) {
    // Nothing comes back both when the bidder is not configured and when its field for this format
    // is unset; an empty string still counts as a slot.
    return bidder ? (*bidder).*slot : std::nullopt;
}

} // namespace

void attachBids(AdsManager& manager, const std::optional<AdsManagerConfig::HeaderBidding>& bidding,
                SlotField slot, BidType type, sys::sdk::ads::mediation::Ad& ad) {
    if (!bidding) {
        return;
    }
    if (const auto amazonSlot = slotOf(bidding->amazon, slot)) {
        const auto loader = AmazonHeaderBiddingService::shared().loader(*amazonSlot, type);
        if (loader->bid.ad && loader->bid.ad->responseObject) {
            ad.setLocalExtraParameter("amazon_ad_response", loader->bid.ad->responseObject);
            manager.trackImpression(Mediator::amazon, TilvAdType::header_bidding, "", "unknown");
        }
    }
    if (const auto smaatoSlot = slotOf(bidding->smaato, slot)) {
        const auto loader = SmaatoHeaderBiddingService::shared().loader(*smaatoSlot, type);
        if (loader->bid.keywords || loader->bid.extras) {
            // value_or returns a map by value that lives until the loop ends, so the loop walks a
            // copy, and absent extras give no rounds.
            for (const auto& [key, value] :
                 loader->bid.extras.value_or(std::map<std::string, std::any>{})) {
                ad.setLocalExtraParameter(key, value);
            }
            manager.trackImpression(Mediator::smaato, TilvAdType::header_bidding, "", "unknown");
        }
    }
}

void attachBids(AdsManager& manager, const std::optional<AdsManagerConfig::HeaderBidding>& bidding,
                SlotField slot, BidType type, sys::sdk::ads::mobileads::Request& request) {
    if (!bidding) {
        return;
    }
    if (const auto amazonSlot = slotOf(bidding->amazon, slot)) {
        const auto loader = AmazonHeaderBiddingService::shared().loader(*amazonSlot, type);
        // Both levels are tested because the response is dereferenced below; a loader still
        // without an ad attaches nothing and reports no impression.
        if (loader->bid.ad && loader->bid.ad->responseObject) {
            request.registerAdNetworkExtras(
                {{"amazon_ad_response", *loader->bid.ad->responseObject}});
            manager.trackImpression(Mediator::amazon, TilvAdType::header_bidding, "", "unknown");
        }
    }
    if (const auto smaatoSlot = slotOf(bidding->smaato, slot)) {
        const auto loader = SmaatoHeaderBiddingService::shared().loader(*smaatoSlot, type);
        if (loader->bid.keywords || loader->bid.extras) {
            if (loader->bid.keywords) {
                // The list is copied, extended and put back so that keywords set earlier stay:
                // with two present, the bidder's string becomes the third.
                auto keywords = request.keywords.value_or(std::vector<std::string>{});
                keywords.push_back(*loader->bid.keywords);
                request.keywords = std::move(keywords);
            }
            if (loader->bid.extras) {
                request.registerAdNetworkExtras(*loader->bid.extras);
            }
            manager.trackImpression(Mediator::smaato, TilvAdType::header_bidding, "", "unknown");
        }
    }
}

void renewBids(const std::optional<AdsManagerConfig::HeaderBidding>& bidding, SlotField slot,
               BidType type) {
    if (!bidding) {
        return;
    }
    if (const auto amazonSlot = slotOf(bidding->amazon, slot)) {
        // For a slot without a loader, updateFor first makes one, which starts its request; the
        // load that follows normally finds that request running and sends no second one.
        AmazonHeaderBiddingService::shared().updateFor(*amazonSlot, type);
    }
    if (const auto smaatoSlot = slotOf(bidding->smaato, slot)) {
        SmaatoHeaderBiddingService::shared().updateFor(*smaatoSlot, type);
    }
}

} // namespace tilvane
