// The public consent state: whether the consent banner must be shown now (with the builder of its
// screen) and, per registered tracker, whether its consent is accepted.
#pragma once

#include "libs/legal/Interface/TrackerInfo.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>
#include <unordered_map>
#include <variant>

namespace torvlegal {

struct TrackingConsentState {
    // Builds the banner's screen; main thread only.
    struct Banner {
        std::function<std::shared_ptr<sys::ui::ViewController>()> makeViewController;
    };
    struct Nothing {};
    // Two banners are the same whatever their builders.
    using ShouldShow = std::variant<Banner, Nothing>;

    ShouldShow shouldShow;
    std::unordered_map<TrackerInfo, bool, TrackerInfoHash> trackers;

    bool showsBanner() const { return std::holds_alternative<Banner>(shouldShow); }

    friend bool operator==(const TrackingConsentState& left, const TrackingConsentState& right) {
        return left.shouldShow.index() == right.shouldShow.index() &&
               left.trackers == right.trackers;
    }
};

} // namespace torvlegal
