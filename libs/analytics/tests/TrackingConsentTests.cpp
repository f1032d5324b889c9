/*
 * Checks which user actions may be tracked for each combination of the analytics and profiling
 * consents, how the consent record is stored and read back, and that setting a consent before the
 * start ends the process. Each test builds its own manager with live() and hands it an in-memory
 * store through _start, which has to come before the setters. The store is what carries a choice
 * from one manager to the next.
 */
#include "libs/analytics/Sources/Core/TrackingConsentManager.hpp"
#include "libs/analytics/tests/AnalyticsFakes.hpp"

#include <gtest/gtest.h>

namespace vesko {
namespace {

TEST(TrackingConsent, TruthTable) {
    struct Row {
        bool analytics;
        bool profiling;
        bool ordinary;
        bool profilingOnly;
    };
    const Row rows[] = {
        {true, true, true, true},
        {false, true, true, true},
        {true, false, true, false},
        {false, false, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.analytics) + std::to_string(row.profiling));
        auto consent = TrackingConsentManager::live();
        // "both" stands in the profiling-only and the technical list. The technical list wins, so
        // it stays trackable even in the last row, where both consents are off.
        consent._addProfilingOnlyEvents({"profiled", "both"});
        consent._addTechnicalEvents({"both"});
        consent._start(testing::memoryKVStorage());
        consent._setAnalyticsTrackingConsent(row.analytics);
        consent._setProfilingTrackingConsent(row.profiling);
        EXPECT_EQ(consent._canTrackUserAction("tap"), row.ordinary);
        EXPECT_EQ(consent._canTrackUserAction("profiled"), row.profilingOnly);
        EXPECT_TRUE(consent._canTrackUserAction("asa_attribution"));
        EXPECT_TRUE(consent._canTrackUserAction("both"));
    }
}

TEST(TrackingConsent, StoredRecordAndStartRules) {
    auto store = testing::memoryKVStorage();
    const storages::KVStorageKey<TrackingConsent> key(TrackingConsentManager::storageKey);

    auto consent = TrackingConsentManager::live();
    EXPECT_FALSE(consent._canTrackUserAction("privacy_settings_updated")) << "before start";
    consent._start(store);
    EXPECT_TRUE(consent._canTrackUserAction("tap"));
    EXPECT_FALSE(store->object(key)) << "the default is not written";
    // Setting one flag writes the whole record, with the other flag at its default of true.
    consent._setAnalyticsTrackingConsent(false);
    EXPECT_EQ(store->decodable(key), TrackingConsent(false, true));

    // The bytes spell an object with analytics set to false and no profiling key. The restarted
    // manager drops it and begins from true and true, so switching profiling off stores (true,
    // false). Had the analytics value been kept, the result would be (false, false).
    store->set(sys::Data{'{', '"', 'a', 'n', 'a', 'l', 'y', 't', 'i', 'c', 's', '"', ':', 'f', 'a',
                         'l', 's', 'e', '}'},
               key);
    auto restarted = TrackingConsentManager::live();
    restarted._start(store);
    restarted._setProfilingTrackingConsent(false);
    EXPECT_EQ(store->decodable(key), TrackingConsent(true, false))
        << "a record without profiling is ignored";
    EXPECT_EQ(technicalEventFromRawValue("asa_attribution"), TechnicalEvents::asaAttribution);
    // The lookup is case-sensitive.
    EXPECT_FALSE(technicalEventFromRawValue("ASA_attribution"));
}

TEST(TrackingConsent, SettingBeforeStartStops) {
    auto consent = TrackingConsentManager::live();
    EXPECT_DEATH(consent._setProfilingTrackingConsent(true),
                 "TrackingConsentManager not started yet");
}

} // namespace
} // namespace vesko
