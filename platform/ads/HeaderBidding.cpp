/*
 * Runs the bid requests and keeps their results per slot and type. A call to loader or updateFor
 * reaches load, which marks the loader busy, numbers the request, sets a timer and calls the send
 * overload for the bid type; the SDK's answer comes back through finish. The number and isLoading
 * together decide whether an answer still counts, so both must be set before send. Callbacks and
 * timers hold weak references, so neither keeps a loader alive.
 */
#include "platform/ads/HeaderBidding.hpp"

#include "platform/config/AdsModule.hpp"
#include "system/runtime/MainLoop.hpp"

#include <array>

namespace tilvane {
namespace {

namespace bidding = sys::sdk::ads::bidding;
using sys::sdk::ads::AdError;

template <class Bid>
using Weak = std::weak_ptr<BidLoader<Bid>>;

// Ends the loader's request with `apply` unless a time-out ended it before.
template <class Bid, class Apply>
void finish(const Weak<Bid>& weak, std::uint64_t request, Apply apply) {
    const auto loader = weak.lock();
    // After a time-out the number has moved on, so a late answer to request 1 finds 2 and is
    // dropped; the isLoading test drops a second answer to the same request.
    if (!loader || loader->request != request || !loader->isLoading) {
        return;
    }
    apply(*loader);
    loader->isLoading = false;
}

void send(const std::shared_ptr<BidLoader<AmazonBid>>& loader) {
    // Indexed by BidType, so the order must follow that enum: leaderboard, value 1, sends 2 and
    // smallBanner, value 2, sends 1. A type added there needs an entry here and in the Smaato
    // table, or at() throws.
    static constexpr std::array<int, 5> formatCodes{0, 2, 1, 3, 4};
    const Weak<AmazonBid> weak = loader;
    const std::uint64_t request = loader->request;
    bidding::loadAmazonBid(
        loader->slot, formatCodes.at(static_cast<std::size_t>(loader->type)),
        [weak, request](std::optional<bidding::AmazonBidAd> ad, std::optional<AdError> error) {
            if (error) {
                adsLog("[HeaderBidding][Amazon] ERROR: " + error->message);
            }
            // Reached after an error too, which frees the loader; ad is stored as it came, so an
            // answer without one clears the kept bid.
            finish<AmazonBid>(weak, request, [&](BidLoader<AmazonBid>& l) { l.bid.ad = ad; });
        });
}

void send(const std::shared_ptr<BidLoader<SmaatoBid>>& loader) {
    using Kind = bidding::SmaatoPrebidKind;
    static constexpr std::array<std::pair<Kind, int>, 5> kinds{{{Kind::banner, 0},
                                                                {Kind::banner, 3},
                                                                {Kind::banner, 1},
                                                                {Kind::interstitial, 0},
                                                                {Kind::rewardedInterstitial, 0}}};
    const auto [kind, size] = kinds.at(static_cast<std::size_t>(loader->type));
    const Weak<SmaatoBid> weak = loader;
    const std::uint64_t request = loader->request;
    bidding::loadSmaatoPrebid(
        loader->slot, kind, size,
        [weak, request](std::optional<bidding::SmaatoBid> bid, std::optional<AdError> error) {
            if (!bid && error) {
                adsLog("[HeaderBidding][Smaato][Error] " + error->message);
            }
            finish<SmaatoBid>(weak, request, [&](BidLoader<SmaatoBid>& l) {
                // An answer without a bid skips the assignments but still passes through finish,
                // so the loader is free for the next request.
                if (bid) {
                    l.bid.keywords = bid->keyword;
                    l.bid.extras = bid->metadata;
                }
            });
        });
}

} // namespace

std::optional<BidType> bidTypeFromRawValue(std::int64_t value) {
    // Holds only while the values run from 0 without gaps and rewarded is the last: 4 converts, 5
    // and -1 do not.
    if (value < 0 || value > static_cast<std::int64_t>(BidType::rewarded)) {
        return std::nullopt;
    }
    return static_cast<BidType>(value);
}

template <class Bid>
HeaderBiddingService<Bid>& HeaderBiddingService<Bid>::shared() {
    static HeaderBiddingService service;
    return service;
}

template <class Bid>
std::shared_ptr<BidLoader<Bid>> HeaderBiddingService<Bid>::loader(const std::string& slot,
                                                                  BidType type) {
    for (const auto& loader : loaders_) {
        // Both must match, so one slot asked for under two types has two loaders with separate
        // bids.
        if (loader->slot == slot && loader->type == type) {
            return loader;
        }
    }
    auto loader = std::make_shared<Loader>(Loader{slot, type, {}});
    // Listed before its request starts, so a lookup made during load finds this loader and does
    // not make a second.
    loaders_.push_back(loader);
    load(loader);
    return loader;
}

template <class Bid>
void HeaderBiddingService<Bid>::load(const std::shared_ptr<Loader>& loader) {
    if (loader->isLoading) {
        return;
    }
    loader->isLoading = true;
    const std::uint64_t request = ++loader->request;
    const std::weak_ptr<Loader> weak = loader;
    sys::mainLoop().postAfter(requestTimeout, [weak, request] {
        // The timer is not cancelled when the answer arrives. If request 1 is answered after 2
        // seconds and request 2 starts at 5, the timer at 10 finds number 2 and leaves it running
        // until its own at 15. With no newer request the extra step of the number does no harm,
        // since load takes a fresh one each time.
        if (const auto timedOut = weak.lock(); timedOut && timedOut->request == request) {
            timedOut->isLoading = false;
            ++timedOut->request; // a late answer is dropped
        }
    });
    send(loader);
}

// A further bid type needs a line here and a send overload above.
template class HeaderBiddingService<AmazonBid>;
template class HeaderBiddingService<SmaatoBid>;

} // namespace tilvane
