// Impressions and impression-level revenue ("ilrd") re-broadcast in one SDK-independent form:
// each report is gated by the configured reportable events, written to the ads log and posted as
// "AdsManager.trackEvent.notification", whose object points to an `AdsEventTrackedUserInfo`
// (valid while the observers run, which is inside the post).
#pragma once

#include "platform/ads/AdType.hpp"
#include "platform/config/AdsModule.hpp"
#include "system/sdk/ads/mediation/MediationSdk.hpp"
#include "system/sdk/ads/mobileads/MobileAds.hpp"

#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tilvane {

inline constexpr std::string_view adsEventTrackedNotification =
    "AdsManager.trackEvent.notification";

// A revenue payload: text keys to values of any type.
using AdPayload = std::map<std::string, std::any>;

struct AdsEventTrackedUserInfo {
    enum class EventKind { impression, revenue };

    std::optional<std::string> adFormat;
    std::optional<std::string> adUnitId;
    std::optional<std::string> creativeId;
    std::optional<std::string> countryCode;
    std::optional<std::string> currencyCode;
    EventKind eventKind = EventKind::impression;
    std::string mediatorName;
    std::optional<std::string> networkName;
    std::optional<std::string> networkPlacementId;
    std::optional<std::string> precision;
    std::optional<double> revenue;

    friend bool operator==(const AdsEventTrackedUserInfo&,
                           const AdsEventTrackedUserInfo&) = default;
};

// The mediation SDK ad's payload: "revenue", "country_code" (of the SDK's shared instance,
// "unknown" without one), "network_name", "ad_unit_id", "ad_format", "creative_id" and
// "network_placement_id" (both "unknown" when the ad has none).
AdPayload adPayload(const sys::sdk::ads::mediation::Ad& ad);
// The second SDK's paid value's payload: "precision", "currency_code", "value".
AdPayload adPayload(const sys::sdk::ads::mobileads::AdValue& value);

// The two reports, reading the settings' reportable events at every call.
void trackImpression(const AdsManagerConfig::Settings& settings, Mediator mediator,
                     TilvAdType adType, std::string_view network);
void trackILRD(const AdsManagerConfig::Settings& settings, Mediator mediator, TilvAdType adType,
               const std::optional<AdPayload>& payload);

} // namespace tilvane
