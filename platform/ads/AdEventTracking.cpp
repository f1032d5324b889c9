/*
 * Ad events leave here as one flat record posted to the default notification center. Two overloads
 * flatten an SDK's ad or paid value into a string-keyed map, and trackILRD reads that map back by
 * key and type, while trackImpression fills its record from its arguments alone. Both check the
 * settings first, so an event kind not listed there gives neither a log line nor a notification.
 * The keys written by the payload builders must match those read in trackILRD, because a missing
 * key only leaves its field empty.
 */
#include "platform/ads/AdEventTracking.hpp"

#include "system/foundation/NotificationCenter.hpp"

#include <algorithm>
#include <array>

namespace tilvane {
namespace {

using Event = AdsManagerConfig::AnalyticsEventType;

bool isReportable(const AdsManagerConfig::Settings& settings, Event event) {
    return std::ranges::find(settings.reportableEvents, event) != settings.reportableEvents.end();
}

// The observers get a pointer to the caller's local record, not a copy, so one that needs the data
// later has to copy it before returning.
void post(const AdsEventTrackedUserInfo& info) {
    sys::NotificationCenter::defaultCenter().post(std::string(adsEventTrackedNotification), &info);
}

std::optional<std::string> textEntry(const AdPayload& payload, const std::string& key) {
    const auto found = payload.find(key);
    if (found == payload.end()) {
        return std::nullopt;
    }
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. It needs the
    // exact type, so text stored as const char* would read as absent.
    if (const auto* text = std::any_cast<std::string>(&found->second)) {
        return *text;
    }
    return std::nullopt;
}

// Widens the three accepted number types to double, so an int 3 comes back as 3.0; a float, a
// string or an absent key gives nullopt.
std::optional<double> numberEntry(const AdPayload& payload, const std::string& key) {
    const auto found = payload.find(key);
    if (found == payload.end()) {
        return std::nullopt;
    }
    const std::any& value = found->second;
    if (const auto* number = std::any_cast<double>(&value)) {
        return *number;
    }
    if (const auto* number = std::any_cast<int>(&value)) {
        return *number;
    }
    if (const auto* number = std::any_cast<std::int64_t>(&value)) {
        return static_cast<double>(*number);
    }
    return std::nullopt;
}

} // namespace

AdPayload adPayload(const sys::sdk::ads::mediation::Ad& ad) {
    const auto* sdk = sys::sdk::ads::mediation::Sdk::shared();
    const std::optional<std::string> country =
        sdk ? sdk->configuration().countryCode : std::nullopt;
    return {{"revenue", ad.revenue()},
            {"country_code", country.value_or("unknown")},
            {"network_name", ad.networkName()},
            {"ad_unit_id", ad.adUnitIdentifier()},
            {"ad_format", ad.formatLabel()},
            {"creative_id", ad.creativeIdentifier().value_or("unknown")},
            {"network_placement_id", ad.placement().value_or("unknown")}};
}

AdPayload adPayload(const sys::sdk::ads::mobileads::AdValue& value) {
    // Indexed by the enum's numeric value, so the order matters: 1 gives "estimated". A value
    // outside 0 to 3 makes at() throw std::out_of_range.
    static constexpr std::array<const char*, 4> precisions{"unknown", "estimated",
                                                           "publisher_provided", "precise"};
    // Wrapped in std::string because textEntry would not recognise a stored const char*.
    return {{"precision", std::string(precisions.at(static_cast<std::size_t>(value.precision)))},
            {"currency_code", value.currencyCode},
            {"value", value.value}};
}

void trackImpression(const AdsManagerConfig::Settings& settings, Mediator mediator,
                     TilvAdType adType, std::string_view network) {
    if (!isReportable(settings, Event::impression)) {
        return;
    }
    adsLog("[Track] " + std::string(mediatorText(mediator)) + "/" + std::string(network) + " " +
           std::string(adTypeLogText(adType)) + " impression");
    AdsEventTrackedUserInfo info;
    info.adFormat = std::string(adTypeFormatText(adType));
    info.eventKind = AdsEventTrackedUserInfo::EventKind::impression;
    info.mediatorName = std::string(mediatorText(mediator));
    info.networkName = std::string(network);
    post(info);
}

void trackILRD(const AdsManagerConfig::Settings& settings, Mediator mediator, TilvAdType adType,
               const std::optional<AdPayload>& payload) {
    if (!isReportable(settings, Event::ilrd) || !payload) {
        return;
    }
    adsLog("[Track] " + std::string(mediatorText(mediator)) + " " +
           std::string(adTypeLogText(adType)) + " ilrd");
    AdsEventTrackedUserInfo info;
    // Which fields get filled depends on the payload's source: a paid value carries no format,
    // unit, creative, country or network, and a mediation ad carries no currency or precision.
    info.adFormat = textEntry(*payload, "ad_format");
    info.adUnitId = textEntry(*payload, "ad_unit_id");
    info.creativeId = textEntry(*payload, "creative_id");
    info.countryCode = textEntry(*payload, "country_code");
    info.currencyCode = textEntry(*payload, "currency_code");
    info.eventKind = AdsEventTrackedUserInfo::EventKind::revenue;
    info.mediatorName = std::string(mediatorText(mediator));
    info.networkName = textEntry(*payload, "network_name");
    info.networkPlacementId = textEntry(*payload, "network_placement_id");
    info.precision = textEntry(*payload, "precision");
    info.revenue = numberEntry(*payload, "value");
    // Only an absent "value" falls back to "revenue", the key the mediation payload uses; a
    // "value" of 0 is present and is kept.
    if (!info.revenue) {
        info.revenue = numberEntry(*payload, "revenue");
    }
    post(info);
}

} // namespace tilvane
