/*
 * Remembers the settings handed to the bidding networks and turns bid requests into calls on
 * AdServerClient. Setters, getters and resets go through assign and read, which take the one lock
 * of a process-wide State; an empty optional means nothing was set since the start or the last
 * reset. The two load functions keep nothing there: they send an identifier and a format code to
 * requestBid and reshape its answer for the caller.
 */
#include "system/sdk/ads/bidding/Bidders.hpp"

#include <mutex>

namespace sys::sdk::ads::bidding {
namespace {

struct State {
    std::mutex mutex;
    std::optional<AmazonInitialization> amazon;
    std::optional<PubMaticApplicationInfo> pubMatic;
    std::optional<bool> advertiserTracking;
};

State& state() {
    static State shared;
    return shared;
}

template <class Value>
void assign(std::optional<Value>& field, std::optional<Value> value) {
    // The field is a reference into the shared State, so it may be touched only while this lock is
    // held.
    const std::lock_guard lock(state().mutex);
    field = std::move(value);
}

template <class Value>
std::optional<Value> read(const std::optional<Value>& field) {
    const std::lock_guard lock(state().mutex);
    // The copy for the caller is made before the lock is released.
    return field;
}

} // namespace

void AmazonAds::initialize(std::string appKey, int adNetwork,
                           AmazonInitializationConfiguration configuration) {
    assign(state().amazon, std::optional(AmazonInitialization{std::move(appKey), adNetwork,
                                                              std::move(configuration)}));
}

std::optional<AmazonInitialization> AmazonAds::lastInitialization() {
    return read(state().amazon);
}

void AmazonAds::reset() {
    // The empty optional is spelled with its type because a bare nullopt would not let the
    // template deduce Value.
    assign(state().amazon, std::optional<AmazonInitialization>());
}

void PubMatic::setApplicationInfo(PubMaticApplicationInfo info) {
    assign(state().pubMatic, std::optional(std::move(info)));
}

std::optional<PubMaticApplicationInfo> PubMatic::applicationInfo() {
    return read(state().pubMatic);
}

void PubMatic::reset() {
    assign(state().pubMatic, std::optional<PubMaticApplicationInfo>());
}

void AudienceNetwork::setAdvertiserTrackingEnabled(bool enabled) {
    // A stored false differs from none: the getter can tell a refusal from a value that was not
    // set.
    assign(state().advertiserTracking, std::optional(enabled));
}

std::optional<bool> AudienceNetwork::advertiserTrackingEnabled() {
    return read(state().advertiserTracking);
}

void AudienceNetwork::reset() {
    assign(state().advertiserTracking, std::optional<bool>());
}

} // namespace sys::sdk::ads::bidding

namespace sys::sdk::ads::bidding {

void loadAmazonBid(const std::string& slotUUID, int adFormat,
                   std::function<void(std::optional<AmazonBidAd>, std::optional<AdError>)> done) {
    AdServerClient::shared().requestBid(
        slotUUID, adFormat, [done](std::optional<Bid> bid, std::optional<AdError> error) {
            std::optional<AmazonBidAd> ad;
            if (bid) {
                // The keyword is boxed in a std::any, so a reader must cast to the exact type of
                // bid->keyword to get it back.
                ad = AmazonBidAd{std::make_shared<const std::any>(bid->keyword)};
            }
            done(ad, error);
        });
}

// The size code counts for banners only: with sizeCode 9 a banner sends 9, an interstitial sends 3
// and any other kind sends 4.
void loadSmaatoPrebid(const std::string& adSpaceId, SmaatoPrebidKind kind, int sizeCode,
                      std::function<void(std::optional<SmaatoBid>, std::optional<AdError>)> done) {
    // The server tells bid kinds apart by the same codes the Amazon requests use.
    const int type = kind == SmaatoPrebidKind::banner         ? sizeCode
                     : kind == SmaatoPrebidKind::interstitial ? 3
                                                              : 4;
    AdServerClient::shared().requestBid(
        adSpaceId, type, [done](std::optional<Bid> bid, std::optional<AdError> error) {
            std::optional<SmaatoBid> prebid;
            if (bid) {
                prebid = SmaatoBid{bid->keyword, {{"price", bid->price}}};
            }
            // Without a bid the first argument is empty, and the error is passed on unchanged.
            done(prebid, error);
        });
}

} // namespace sys::sdk::ads::bidding
