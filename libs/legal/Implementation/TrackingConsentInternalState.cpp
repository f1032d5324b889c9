/*
 * Plain operations on trackers and lists of them; only setTracker changes the caller's list, while
 * the others read it or return a new one.
 */
#include "libs/legal/Implementation/TrackingConsentInternalState.hpp"

#include <algorithm>

namespace torvlegal {

using Tracker = TrackingConsentInternalState::Tracker;
using TrackerConsent = TrackingConsentInternalState::TrackerConsent;

std::size_t TrackerHash::operator()(const Tracker& tracker) const {
    // Equal trackers have equal ids and so equal hashes; two that differ only in consent share a
    // hash but still compare unequal.
    return std::hash<std::string>{}(tracker.info.id);
}

std::optional<TrackerConsent> trackerConsent(std::int64_t raw) {
    // The range is checked before the cast because the enum is an int: where that has 32 bits,
    // 4294967297 would otherwise become 1, denied.
    if (raw < 0 || raw > 2) {
        return std::nullopt;
    }
    return static_cast<TrackerConsent>(raw);
}

bool hasUndefinedConsent(const Trackers& trackers) {
    return std::ranges::any_of(trackers, [](const Tracker& tracker) {
        return tracker.consent == TrackerConsent::undefined;
    });
}

Trackers trackersOf(TrackerCategory category, const Trackers& trackers) {
    Trackers ofCategory;
    std::ranges::copy_if(
        trackers, std::back_inserter(ofCategory),
        [category](const Tracker& tracker) { return tracker.info.category == category; });
    return ofCategory;
}

Trackers settingConsent(TrackerCategory category, bool accepted, Trackers trackers) {
    for (Tracker& tracker : trackers) {
        if (tracker.info.category == category) {
            tracker.consent = accepted ? TrackerConsent::accepted : TrackerConsent::denied;
        }
    }
    return trackers;
}

void setTracker(const std::optional<Tracker>& tracker, const std::string& id, Trackers& trackers) {
    if (!tracker) {
        return;
    }
    const auto found =
        std::ranges::find_if(trackers, [&id](const Tracker& each) { return each.info.id == id; });
    // The search goes by `id`, not by the tracker's own id, and an appended tracker keeps the id
    // it carries.
    if (found == trackers.end()) {
        trackers.push_back(*tracker);
    } else {
        *found = *tracker;
    }
}

std::map<std::string, bool> acceptanceById(const Trackers& trackers) {
    std::map<std::string, bool> acceptance;
    for (const Tracker& tracker : trackers) {
        // An undefined consent becomes false just like a denied one, so the map cannot tell
        // undecided from refused.
        acceptance.insert_or_assign(tracker.info.id, tracker.consent == TrackerConsent::accepted);
    }
    return acceptance;
}

} // namespace torvlegal
