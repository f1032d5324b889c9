/*
 * Runs the state manager against an in-memory encrypted store, and the storage layers below it
 * against a real file. A Fixture joins the entry, the event recorder, the analytics lists and the
 * test loop; a test feeds parsed halves of setup replies to a manager and then looks at the state
 * it returns, the events and analytics calls it made and the bytes that reached the entry. Writes
 * can land later than the call that caused them, so tests wait for them or flush them before
 * reading bytes. The last tests need no manager and check the state's JSON form, its two halves
 * and the encryption.
 */
#include "libs/backend/tests/Fakes.hpp"
#include "libs/backend/tests/StoreFakes.hpp"
#include "libs/backend/tests/TestInstantiations.hpp"
#include "libs/storage/PersistenceImplementation/FileStorage.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <vector>

namespace kestrin {
namespace {

using namespace testing;
using tamblin::JSONValue;

// Used as it stands, not decoded as hex: 32 characters give a 32-byte key. Every store made by a
// Fixture shares this key and iv16, so a second Fixture can read bytes that a first one wrote.
const std::string key32 = "0123456789abcdef0123456789abcdef";
const sys::Data iv16 = sys::dataFromString("fedcba9876543210");

// Plain vectors without a lock, so this suits tests that update the manager from one thread; the
// concurrent test counts with an atomic instead.
struct AnalyticsCalls {
    std::vector<bool> baseline;
    std::vector<std::map<std::string, std::int64_t>> segments;

    vesko::VeskoWitness witness() {
        vesko::VeskoWitness witness = vesko::VeskoWitness::noop();
        // The callbacks hold a pointer to this object, so it has to stay in place for as long as a
        // manager uses the witness.
        witness._isBaselineUserDidChange = [this](bool flag) { baseline.push_back(flag); };
        witness._trackExperimentSegmentsReceived = [this](const auto& map) {
            segments.push_back(map);
        };
        return witness;
    }
};

struct Fixture {
    // Managers are built on this loop and on the members below, so a manager has to end before its
    // Fixture. Tests get that by declaring the manager after the Fixture, as locals are destroyed
    // in reverse order.
    sys::TestMainLoop loop;
    MemoryEntry entry;
    RecordingLurkwell lurkwell;
    AnalyticsCalls analytics;

    // Lets the publishing tasks see the managers made here end.
    ~Fixture() { loop.runUntilIdle(); }

    // Each call layers a new store over the same entry but with user defaults of its own, so what
    // one store leaves for the next is in the entry's bytes.
    persistence::Storage<TestState> store() const {
        return kestrinStorage<TestAppSettings>(
            KestrinPersistence{key32, iv16, std::nullopt, sys::UserDefaults::inMemory()},
            entry.storage());
    }
    std::unique_ptr<StateManager<TestAppSettings>> manager() {
        return std::make_unique<StateManager<TestAppSettings>>(store(), lurkwell.client(),
                                                               analytics.witness(), loop);
    }
};

const std::string replyA = text(setupReply(
    settingsObject({{"greeting", "a"}, {"limit", 1}}, {{"e", 1}}), {{"settings_hash", "h1"}}));
// Next to replyA only the experiment's value (1 to 2) and the hash change. The baseline flag is
// false in both, which lets a test tell a change of experiments from a change of baseline.
const std::string replyB = text(setupReply(
    settingsObject({{"greeting", "a"}, {"limit", 1}}, {{"e", 2}}), {{"settings_hash", "h2"}}));

TEST(StateManagerLoading, AFirstLaunchIsTheEmptyStateWithoutAnEvent) {
    Fixture fixture;
    EXPECT_EQ(fixture.manager()->state(), TestState());
    // An absent entry reads as nothing stored, which is not an error; the next test shows the
    // event that unreadable bytes cause.
    EXPECT_TRUE(fixture.lurkwell.records().empty());
}

TEST(StateManagerLoading, AnUndecryptableStoreGivesTheEmptyStateAndOneEventAndKeepsTheBytes) {
    Fixture fixture;
    // Put straight into the entry without counting as a write, like something left there by an
    // earlier run.
    fixture.entry.setBytes(sys::dataFromString("not encrypted at all"));
    EXPECT_EQ(fixture.manager()->state(), TestState());
    const auto records = fixture.lurkwell.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].event.categories, (std::vector<std::string>{"persistence", "read_state"}));
    EXPECT_EQ(records[0].event.description, "Failed to read the persisted state");
    EXPECT_EQ(records[0].event.severity, lurkwell::DebugEvent::Severity::error);
    EXPECT_TRUE(records[0].event.info.contains("error"));
    // Reading the bytes first flushes waiting writes, so an empty state queued over the unreadable
    // store would show up here.
    EXPECT_EQ(fixture.entry.bytes(), sys::dataFromString("not encrypted at all"));
}

TEST(StateManagerStore, TheEncryptedStoreRoundTripsTheStateAcrossLaunches) {
    Fixture fixture;
    {
        auto manager = fixture.manager();
        manager->updateCached(cachedAppSettings(replyA), cachedWithout(replyA));
        manager->setBackendEndpointOverride(BackendEndpointOverride(
            BackendEndpointOverride::Kind::staging, "https://staging.example.com"));
        // One landed write is enough to go on. If the override's write is still waiting, the flush
        // inside bytes() below brings it in before the copy is taken.
        ASSERT_TRUE(fixture.entry.waitForWrites(1));
    }
    const std::string stored = sys::stringFromData(*fixture.entry.bytes());
    EXPECT_EQ(stored.find("greeting"), std::string::npos); // encrypted, not plain JSON

    // A second Fixture has its own entry, recorder and loop, so the copied bytes are the one thing
    // that links the two launches.
    Fixture relaunch;
    relaunch.entry.setBytes(*fixture.entry.bytes());
    auto manager = relaunch.manager();
    const TestState state = manager->state();
    ASSERT_TRUE(state.cachedSetupResponse().has_value());
    EXPECT_EQ(state.cachedSetupResponse()->settingsHash, "h1");
    EXPECT_EQ(state.backendEndpointOverride->url, "https://staging.example.com");
    EXPECT_TRUE(relaunch.lurkwell.records().empty());
}

TEST(StateManagerUpdates, AnUnchangedHalfWritesNotifiesAndPublishesNothing) {
    Fixture fixture;
    auto manager = fixture.manager();
    manager->updateCached(cachedAppSettings(replyA), cachedWithout(replyA));
    // Subscribed after the first update, so the publication of "h1" is already past and the stream
    // starts with what follows.
    auto stream = manager->subscribe();
    // An absent app settings half means no news about it: the cached one is kept, as the complete
    // response published further down shows.
    manager->updateCached(std::nullopt, cachedWithout(replyA));
    manager->updateCached(cachedAppSettings(replyA), cachedWithout(replyA));
    // Both counts are still those of the first update; neither repeat added a call.
    EXPECT_EQ(fixture.analytics.baseline.size(), 1u);
    EXPECT_EQ(fixture.analytics.segments.size(), 1u);

    manager->updateCached(std::nullopt, cachedWithout(replyB));
    // Had one of the two repeats been published, "h1" would be the first value to come out here
    // instead of "h2".
    auto next = runOnLoop(fixture.loop, stream.next());
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->settingsHash, "h2");              // the first publication after subscribing
    EXPECT_EQ(fixture.analytics.baseline.size(), 1u); // only the experiments changed
    EXPECT_EQ(fixture.analytics.segments.back().at("e"), 2);
}

TEST(StateManagerUpdates, AHalfWithoutAppSettingsWhenNoneWasCachedIsStoredButNotPublished) {
    Fixture fixture;
    auto manager = fixture.manager();
    manager->updateCached(std::nullopt, cachedWithout(replyA));
    EXPECT_TRUE(manager->state().setupResponseWithoutAppSettings.wrappedValue().has_value());
    EXPECT_FALSE(manager->state().cachedSetupResponse().has_value());
    const auto records = fixture.lurkwell.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].event.errorCode, "2"); // cachedSetupResponseNotComplete
    // One call, with the false that the reply carries: analytics is told from the half that
    // arrived, although no complete response exists yet.
    EXPECT_EQ(fixture.analytics.baseline, std::vector<bool>{false});
    EXPECT_TRUE(fixture.entry.waitForWrites(1));
}

// Several threads bring the same news at once, round after round: each change is told once.
TEST(StateManagerUpdates, ConcurrentUpdatesWithTheSameNewsTellAnalyticsOnce) {
    Fixture fixture;
    // Atomic because any of the updating threads may be the one that makes the call.
    std::atomic<int> segmentTells{0};
    vesko::VeskoWitness witness = vesko::VeskoWitness::noop();
    witness._trackExperimentSegmentsReceived = [&](const auto&) {
        segmentTells.fetch_add(1);
        for (int i = 0; i < 20; ++i) { // a slow analytics client widens any gap
            std::this_thread::yield();
        }
    };
    StateManager<TestAppSettings> manager(fixture.store(), fixture.lurkwell.client(), witness,
                                          fixture.loop);
    constexpr int kThreads = 6;
    constexpr int kRounds = 60;
    const auto appSettingsA = cachedAppSettings(replyA);
    const auto withoutA = cachedWithout(replyA);
    const auto appSettingsB = cachedAppSettings(replyB);
    const auto withoutB = cachedWithout(replyB);
    for (int round = 0; round < kRounds; ++round) {
        // Rounds alternate between the replies, so the experiment goes 1, 2, 1, 2 and each round
        // brings a real change; the first one changes the empty state.
        const bool a = round % 2 == 0;
        // A latch works once, so each round gets its own. It opens when the sixth thread arrives,
        // which makes the six updates overlap as far as possible.
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                manager.updateCached(a ? appSettingsA : appSettingsB, a ? withoutA : withoutB);
            });
        }
        // Joining ends the round before the next one starts. A straggler still bringing A during a
        // B round would be a genuine extra change and spoil the count; the threads also refer to
        // this round's locals.
        for (auto& thread : threads) {
            thread.join();
        }
    }
    // 60 rounds give 60 calls. If comparing and storing were not one step, several threads of a
    // round could see the old value and the count could climb towards 6 * 60 = 360.
    EXPECT_EQ(segmentTells.load(), kRounds); // the experiments change in every round
}

TEST(StateManagerDebugOperations, FavouritesToggleAndClearingKeepsOverrideAndFavourites) {
    Fixture fixture;
    auto manager = fixture.manager();
    manager->updateCached(cachedAppSettings(replyA), cachedWithout(replyA));
    manager->toggleSecretMenuFavourite("exp");
    manager->setBackendEndpointOverride(
        BackendEndpointOverride(BackendEndpointOverride::Kind::custom, "https://c.example"));
    EXPECT_EQ(manager->state().secretMenuFavouriteExperiments, std::set<std::string>{"exp"});
    manager->clearCachedSetupResponse();
    EXPECT_FALSE(manager->state().cachedSetupResponse().has_value());
    EXPECT_EQ(manager->state().secretMenuFavouriteExperiments, std::set<std::string>{"exp"});
    EXPECT_TRUE(manager->state().backendEndpointOverride.has_value());
    // The same call adds and removes. The name survived the clearing, so this second toggle takes
    // it out and leaves the set empty.
    manager->toggleSecretMenuFavourite("exp");
    EXPECT_TRUE(manager->state().secretMenuFavouriteExperiments.empty());
}

TEST(KestrinStateCoding, TheEmptyStateLeavesOnlyTheOverrideOut) {
    // Missing halves are written as null, while a missing override has no key at all. Stored
    // states depend on this form, so a change to it affects what later launches can read.
    EXPECT_EQ(
        sys::JSONEncoder().encodeToString(TestState()),
        R"({"appSettingsWithAsJSONValue":null,"secretMenuFavouriteExperiments":[],"setupResponseWithoutAppSettings":null})");
    EXPECT_EQ(sys::JSONDecoder().decode<TestState>(sys::JSONEncoder().encode(TestState())),
              TestState());
    // The null half is accepted, but leaving out the remaining keys is not: an incomplete document
    // throws instead of being filled up with defaults.
    EXPECT_THROW(sys::JSONDecoder().decode<TestState>(R"({"appSettingsWithAsJSONValue":null})"),
                 sys::DecodingError);
}

TEST(KestrinStateHalves, TheResponseAppearsOnceBothHalvesArePresent) {
    TestState state(std::nullopt, cachedAppSettings(replyA), std::nullopt, {});
    EXPECT_FALSE(state.cachedSetupResponse().has_value());
    // The halves come from different replies and are still joined. The hash belongs to the half
    // without app settings, so the result carries "h2".
    state = state.with(cachedWithout(replyB));
    ASSERT_TRUE(state.cachedSetupResponse().has_value());
    EXPECT_EQ(state.cachedSetupResponse()->settingsHash, "h2");
}

TEST(KestrinStorageLayers, FileStorageWritesWholeFilesAndAWrongKeyDoesNotDecrypt) {
    const sys::testing::TemporaryFolder temporary{"kestrin-store"};
    const auto path = temporary.path() / "state";
    // A file that does not exist yet reads as nothing, not as an error, which is what the first
    // check relies on.
    const persistence::Storage<sys::Data> file = persistenceimplementation::fileOrNothing(
        path, persistenceimplementation::WritingOptions::atomic, kestrinStateFileMaximumBytes);
    EXPECT_EQ(file.get(), std::nullopt);
    // Layered over the same file storage, so reading through `file` shows the raw bytes that the
    // encryption produced.
    const auto encrypted = strictlyEncrypted(file, sys::dataFromString(key32), iv16);
    encrypted.set(sys::dataFromString("secret state"));
    EXPECT_EQ(encrypted.get(), sys::dataFromString("secret state"));
    EXPECT_NE(file.get(), sys::dataFromString("secret state"));
    // Has the right length, so the failure comes from decrypting with another key and not from the
    // key's size.
    const auto wrongKey = strictlyEncrypted(file, sys::dataFromString(std::string(32, 'x')), iv16);
    EXPECT_THROW(wrongKey.get(), CryptoError);
    // Building the layer with five bytes does not throw; the key is turned down when it is first
    // used, here by a write.
    const auto shortKey = strictlyEncrypted(file, sys::dataFromString("short"), iv16);
    EXPECT_THROW(shortKey.set(sys::dataFromString("x")), CryptoError);
}

} // namespace
} // namespace kestrin
