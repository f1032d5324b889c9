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

    friend bool operator==(const TrackerInfo&, const TrackerInfo&) = default;
};

struct TrackerInfoHash {
    std::size_t operator()(const TrackerInfo& info) const;
};

} // namespace torvlegal
