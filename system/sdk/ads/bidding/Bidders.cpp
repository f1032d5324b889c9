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
    const std::lock_guard lock(state().mutex);
    field = std::move(value);
}

template <class Value>
std::optional<Value> read(const std::optional<Value>& field) {
    const std::lock_guard lock(state().mutex);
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
    assign(state().advertiserTracking, std::optional(enabled));
}

std::optional<bool> AudienceNetwork::advertiserTrackingEnabled() {
    return read(state().advertiserTracking);
}

void AudienceNetwork::reset() {
    assign(state().advertiserTracking, std::optional<bool>());
}

} // namespace sys::sdk::ads::bidding
