// The gate of user actions: the user's analytics and profiling consents, remembered in the
// key-value store, with technical events that always pass and profiling-only events that pass
// only with profiling consent.
#pragma once

#include "libs/storage/Storages/KVStorage.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vesko {

struct TrackingConsent {
    bool analytics = true;
    bool profiling = true;

    TrackingConsent(bool analytics, bool profiling)
        : analytics(analytics)
        , profiling(profiling) {}
    explicit TrackingConsent(const sys::Decoder& decoder)
        : analytics(decoder.decode<bool>("analytics"))
        , profiling(decoder.decode<bool>("profiling")) {}
    void encode(sys::Encoder& encoder) const {
        encoder.encode("analytics", analytics);
        encoder.encode("profiling", profiling);
    }
    friend bool operator==(const TrackingConsent&, const TrackingConsent&) = default;
};

enum class TechnicalEvents { privacySettingsUpdated, firstPartyAnalyticsDisabled, asaAttribution };

std::string rawValue(TechnicalEvents event);
std::optional<TechnicalEvents> technicalEventFromRawValue(const std::string& text);

// The function objects share one set of cells behind one mutex, so the gate may run on any
// thread while the consents change.
struct TrackingConsentManager {
    static constexpr const char* storageKey = "vesko_tracking_consent";

    std::function<void(std::shared_ptr<storages::KVStorage>)> _start;
    std::function<bool(const std::string& actionName)> _canTrackUserAction;
    std::function<void(bool)> _setAnalyticsTrackingConsent;
    std::function<void(bool)> _setProfilingTrackingConsent;
    std::function<void(const std::set<std::string>&)> _addTechnicalEvents;
    std::function<void(const std::set<std::string>&)> _addProfilingOnlyEvents;

    static TrackingConsentManager live();
};

} // namespace vesko
