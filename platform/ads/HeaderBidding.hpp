// The Amazon and Smaato bid services: one loader per slot and bid type, made and started the
// first time a caller asks for it, keeping the bid its last request delivered. Callers attach the
// kept bid to their ad request without waiting and renew it after a successful load. A request
// not answered within 10 seconds frees its loader (the last bid stays, a late answer is dropped).
// Main thread only.
#pragma once

#include "system/sdk/ads/bidding/Bidders.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tilvane {

enum class BidType : std::int64_t {
    banner = 0,
    leaderboard = 1,
    smallBanner = 2,
    interstitial = 3,
    rewarded = 4,
};

// 0 to 4; any other value gives nothing.
std::optional<BidType> bidTypeFromRawValue(std::int64_t value);

// The kept bid of an Amazon loader: replaced by each completed request, also by none.
struct AmazonBid {
    std::optional<sys::sdk::ads::bidding::AmazonBidAd> ad;
};

// The kept bid of a Smaato loader: a request without a bid keeps the previous one.
struct SmaatoBid {
    std::optional<std::string> keywords;
    std::optional<std::map<std::string, std::any>> extras;
};

template <class Bid>
struct BidLoader {
    const std::string slot;
    const BidType type;
    Bid bid;
    bool isLoading = false;
    // Tells a request's answer from a late one after a time-out.
    std::uint64_t request = 0;
};

template <class Bid>
class HeaderBiddingService {
public:
    using Loader = BidLoader<Bid>;
    static constexpr std::chrono::seconds requestTimeout{10};

    static HeaderBiddingService& shared();

    // The loader of the slot and type; a new one is made, started and kept.
    std::shared_ptr<Loader> loader(const std::string& slot, BidType type);
    // Renews the slot's bid unless its request is running.
    void updateFor(const std::string& slot, BidType type) { load(loader(slot, type)); }
    const std::vector<std::shared_ptr<Loader>>& loaders() const { return loaders_; }

private:
    void load(const std::shared_ptr<Loader>& loader);

    std::vector<std::shared_ptr<Loader>> loaders_;
};

using AmazonHeaderBiddingService = HeaderBiddingService<AmazonBid>;
using SmaatoHeaderBiddingService = HeaderBiddingService<SmaatoBid>;

} // namespace tilvane
