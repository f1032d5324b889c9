// The consent client's in-memory state: the registered trackers with their consents, and whether
// an acceptance of the legal flow ran in this session; the changes the consent screens ask for;
// and the pure operations on a list of trackers that the client and the screens share.
#pragma once

#include "libs/legal/Interface/TrackerInfo.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace torvlegal {

struct TrackingConsentInternalState {
    // Coded as its raw integer.
    enum class TrackerConsent { undefined = 0, denied = 1, accepted = 2 };

    // Switches the tracker's service (true: on); any two behaviours compare equal.
    struct TrackerBehaviour {
        std::function<void(bool)> callback;
        friend bool operator==(const TrackerBehaviour&, const TrackerBehaviour&) { return true; }
    };

    // Equal by description and consent; hashed by the description's id alone.
    struct Tracker {
        TrackerInfo info;
        TrackerBehaviour behaviour;
        TrackerConsent consent = TrackerConsent::undefined;
        friend bool operator==(const Tracker&, const Tracker&) = default;
    };

    std::vector<Tracker> trackers;
    bool hasShownPPAckInCurrentSession = false;

    friend bool operator==(const TrackingConsentInternalState&,
                           const TrackingConsentInternalState&) = default;
};

using Trackers = std::vector<TrackingConsentInternalState::Tracker>;

struct TrackerHash {
    std::size_t operator()(const TrackingConsentInternalState::Tracker& tracker) const;
};

// 0, 1 and 2; nothing for any other integer.
std::optional<TrackingConsentInternalState::TrackerConsent> trackerConsent(std::int64_t raw);

// What the consent screens ask the client to save.
struct TrackingPreferences {
    // Tracker id to accepted; trackers not named keep their consent.
    struct Custom {
        std::map<std::string, bool> acceptanceById;
    };
    struct DenyAll {};
    struct AcceptAll {};
    std::variant<Custom, DenyAll, AcceptAll> value;
};

// True when at least one tracker's consent is still undefined.
bool hasUndefinedConsent(const Trackers& trackers);
// The trackers of `category`, in list order.
Trackers trackersOf(TrackerCategory category, const Trackers& trackers);
// The list with every tracker of `category` accepted (or denied), undecided ones included.
Trackers settingConsent(TrackerCategory category, bool accepted, Trackers trackers);
// Replaces the first tracker whose id is `id` with `tracker`, or appends it when none has that
// id; nothing when `tracker` is absent.
void setTracker(const std::optional<TrackingConsentInternalState::Tracker>& tracker,
                const std::string& id, Trackers& trackers);
// Each tracker's id to whether it is accepted; the later of two equal ids decides.
std::map<std::string, bool> acceptanceById(const Trackers& trackers);

} // namespace torvlegal
