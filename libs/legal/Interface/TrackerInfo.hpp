// How a tracker (an analytics or advertising service fed by the app) is described to the user,
// and the settings section it belongs to.
#pragma once

#include "system/foundation/URL.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvlegal {

enum class TrackerCategory { analytics, profiling };

// "analytics" or "profiling".
std::string_view rawValue(TrackerCategory category);
// The settings section's localised title and subtitle.
const std::string& title(TrackerCategory category);
const std::string& subtitle(TrackerCategory category);
// Exact, case-sensitive match of a raw text; nothing for any other text.
std::optional<TrackerCategory> trackerCategory(std::string_view raw);

struct TrackerInfo {
    TrackerInfo(std::string id, std::string title, TrackerCategory category,
                std::string description, std::string retention,
                std::optional<sys::URL> policyURL = std::nullopt)
        : id(std::move(id))
        , title(std::move(title))
        , category(category)
        , policyURL(std::move(policyURL))
        , description(std::move(description))
        , retention(std::move(retention)) {}

    // The key under which the tracker's decision is kept.
    std::string id;
    std::string title;
    TrackerCategory category;
    std::optional<sys::URL> policyURL;
    std::string description;
    std::string retention;

    // The text of the tracker's info alert: the description, a blank line, the localised
    // retention label, a line feed and the retention.
    std::string infoMessage() const;

    // The built-in catalogue; each read builds a fresh value.
    // "<name> SDK (<profiling title>)", the maker's own SDK.
    static TrackerInfo torvProfiling(const std::string& name);
    static TrackerInfo adjustProfiling();
    static TrackerInfo appLovinProfiling();
    static TrackerInfo chartboostProfiling();
    static TrackerInfo firebaseProfiling();
    static TrackerInfo firebaseAnalytics();
    static TrackerInfo flurryAnalytics();
    static TrackerInfo googleAnalytics();
    static TrackerInfo googleMobileAdsProfiling();
    static TrackerInfo inMobiProfiling();
    static TrackerInfo metaAudienceNetworkProfiling();
    static TrackerInfo fyberProfiling();
    static TrackerInfo ironSourceProfiling();
    static TrackerInfo mintegralProfiling();
    static TrackerInfo vungleProfiling();
    static TrackerInfo unityAdsProfiling();
    static TrackerInfo molocoProfiling();
    static TrackerInfo smaatoProfiling();
    static TrackerInfo mobileFuseProfiling();
    static TrackerInfo hyBidProfiling();
    static TrackerInfo metaCoreProfiling();
    static TrackerInfo appleAnalytics();
    static TrackerInfo amplitudeAnalytics();

    friend bool operator==(const TrackerInfo&, const TrackerInfo&) = default;
};

struct TrackerInfoHash {
    std::size_t operator()(const TrackerInfo& info) const;
};

} // namespace torvlegal
