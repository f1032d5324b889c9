/*
 * Builds the consent gate as a record of closures over one shared, mutex-guarded set of cells.
 * Starting keeps the store and loads its consents, or grants both when it yields none; a setter
 * then changes one consent and writes the pair back. The gate answers from memory without touching
 * the store. Start must run before either setter, while event names may be added earlier.
 */
#include "libs/analytics/Sources/Core/TrackingConsentManager.hpp"

#include "system/runtime/Fatal.hpp"

#include <array>
#include <mutex>

namespace vesko {
namespace {

// A new enumerator needs a row here and a larger array size: without a row its raw value is an
// empty string.
constexpr std::array<std::pair<TechnicalEvents, const char*>, 3> technicalEventNames{{
    {TechnicalEvents::privacySettingsUpdated, "privacy_settings_updated"},
    {TechnicalEvents::firstPartyAnalyticsDisabled, "first_party_analytics_disabled"},
    {TechnicalEvents::asaAttribution, "asa_attribution"},
}};

storages::KVStorageKey<TrackingConsent> consentKey() {
    return storages::KVStorageKey<TrackingConsent>(TrackingConsentManager::storageKey);
}

struct Cells {
    std::mutex lock;
    std::shared_ptr<storages::KVStorage> storage;
    std::optional<TrackingConsent> consent;
    std::set<std::string> technicalNames;
    std::set<std::string> profilingOnlyNames;
};

// The change and the write share one lock, so two setters on different threads cannot store an
// outdated pair. The mutex is not recursive, so `change` must not call back into the manager.
void setConsent(Cells& cells, const std::function<void(TrackingConsent&)>& change) {
    const std::scoped_lock lock(cells.lock);
    if (!cells.storage || !cells.consent) {
        sys::fatal("TrackingConsentManager not started yet");
    }
    change(*cells.consent);
    cells.storage->setEncodable(*cells.consent, consentKey());
}

} // namespace

std::string rawValue(TechnicalEvents event) {
    for (const auto& [value, name] : technicalEventNames) {
        if (value == event) {
            return name;
        }
    }
    return {};
}

std::optional<TechnicalEvents> technicalEventFromRawValue(const std::string& text) {
    for (const auto& [value, name] : technicalEventNames) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

TrackingConsentManager TrackingConsentManager::live() {
    auto cells = std::make_shared<Cells>();
    for (const auto& entry : technicalEventNames) {
        cells->technicalNames.insert(entry.second);
    }
    return TrackingConsentManager{
        [cells](std::shared_ptr<storages::KVStorage> storage) {
            // Read before the pointer is moved into the cells, which leaves this one empty.
            const auto stored = storage->decodable(consentKey());
            const std::scoped_lock lock(cells->lock);
            cells->storage = std::move(storage);
            cells->consent = stored.value_or(TrackingConsent(true, true));
        },
        [cells](const std::string& name) {
            const std::scoped_lock lock(cells->lock);
            // Before start nothing passes, not even a technical event.
            if (!cells->consent) {
                return false;
            }
            // Checked first, so a name in both sets passes without any consent.
            if (cells->technicalNames.contains(name)) {
                return true;
            }
            if (cells->profilingOnlyNames.contains(name)) {
                return cells->consent->profiling;
            }
            // Either consent is enough here: with analytics off and profiling on, an ordinary
            // action still passes.
            return cells->consent->analytics || cells->consent->profiling;
        },
        [cells](bool value) { setConsent(*cells, [value](auto& c) { c.analytics = value; }); },
        [cells](bool value) { setConsent(*cells, [value](auto& c) { c.profiling = value; }); },
        [cells](const std::set<std::string>& names) {
            const std::scoped_lock lock(cells->lock);
            cells->technicalNames.insert(names.begin(), names.end());
        },
        [cells](const std::set<std::string>& names) {
            const std::scoped_lock lock(cells->lock);
            cells->profilingOnlyNames.insert(names.begin(), names.end());
        },
    };
}

} // namespace vesko
