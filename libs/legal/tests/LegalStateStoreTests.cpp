/*
 * Checks how the skipped terms version is kept encrypted in user defaults, and what the state
 * manager does when an entry cannot be read or the key cannot encrypt. Store holds the defaults,
 * the key and the recorded events, and each launch() puts a new manager over them, so one test can
 * live through several app starts. Writing is separate from changing the state, so tests wait for
 * the storage updates before they look at the defaults or at write events. Subscribers get their
 * changes through the main loop, which a test must run.
 */
#include "libs/legal/Implementation/LegalStateStore.hpp"
#include "libs/legal/tests/LegalTestSupport.hpp"
#include "libs/storage/Crysmel/Encryption.hpp"
#include "libs/storage/Crysmel/RandomData.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/testing/CollectedStream.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using testing::testPersistence;

// Copies of the defaults must reach the same storage: the manager gets a copy, and the tests look
// for its writes through this one. The default key has 32 characters, the 32 bytes AES-256 needs.
struct Store {
    explicit Store(sys::UserDefaults defaults, std::string key = "0123456789abcdef0123456789abcdef")
        : defaults(std::move(defaults))
        , key(std::move(key)) {}

    // A new manager over the store, as a launch makes it.
    std::shared_ptr<LegalStateManager> launch(sys::Executor& executor) {
        // The pullback puts "legal" in front of the categories, so a failed read is recorded as
        // legal, persistence, read_state.
        const lurkwell::Lurkwell legal =
            lurkwell.client().pullback(std::vector<std::string>{"legal"});
        return std::make_shared<LegalStateManager>(
            legalStorage(testPersistence(defaults, key), legal), legal, executor);
    }
    std::vector<std::vector<std::string>> eventCategories() const {
        std::vector<std::vector<std::string>> categories;
        for (const auto& event : lurkwell.all()) {
            categories.push_back(event.categories);
        }
        return categories;
    }

    sys::UserDefaults defaults;
    std::string key;
    testsupport::RecordingLurkwell lurkwell;
};

// An unset version is left out of the JSON, not written as null, yet a null that is read gives the
// same empty state.
TEST(LegalStateStore, EmptyStateIsAnEmptyObjectAndReadsBackMissingOrNull) {
    EXPECT_EQ(sys::JSONEncoder().encode(InternalState()), sys::dataFromString("{}"));
    EXPECT_EQ(sys::JSONEncoder().encode(InternalState("3")),
              sys::dataFromString(R"({"lastSkippedTermsOfServiceVersion":"3"})"));
    EXPECT_EQ(sys::JSONDecoder().decode<InternalState>(
                  sys::dataFromString(R"({"lastSkippedTermsOfServiceVersion":null})")),
              InternalState());
}

TEST(LegalStateStore, SkippedVersionSurvivesARelaunch) {
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    Store store(sys::UserDefaults::inMemory());
    const auto first = store.launch(loop);
    EXPECT_EQ(first->state(), InternalState());
    first->setLastSkippedTermsOfServiceVersion("2");
    // Two changes in a row: the later one has to be what a relaunch finds.
    first->setLastSkippedTermsOfServiceVersion("3");
    legalStorageSupport().waitForUpdates();
    loop.runUntil([&] { return store.defaults.data("Legal").has_value(); });
    // The wait above proves just that some entry exists. This one launches again until the entry
    // reads back as version 3.
    loop.runUntil([&] { return store.launch(loop)->state() == InternalState("3"); });
    // The very first launch found no entry at all, and that must not count as a read error.
    EXPECT_TRUE(store.eventCategories().empty());
}

// Each entry fails at a different step. 48 random bytes are three whole AES blocks but noise, 5
// bytes are no whole block, the encrypted text decrypts but is not JSON, and the others are not
// data at all.
TEST(LegalStateStore, UnreadableEntriesGiveTheEmptyStateAndOneEventAndStayStored) {
    const sys::Data key = sys::dataFromString("0123456789abcdef0123456789abcdef");
    // Uses the same key and initialization vector as testPersistence, so decryption succeeds and
    // it is the JSON decoding that fails.
    const sys::Data notJSON = *crysmel::Encryption::encrypt(
        crysmel::Encryption::Algorithm::AES256, key, sys::dataFromString("legal-iv-16bytes"),
        crysmel::Encryption::Options::PKCS7, sys::dataFromString("not json at all"));
    const std::vector<sys::PropertyListValue> entries = {crysmel::randomData(48),
                                                         crysmel::randomData(5),
                                                         notJSON,
                                                         std::string("a text"),
                                                         std::int64_t{7},
                                                         2.5,
                                                         true};
    for (const sys::PropertyListValue& stored : entries) {
        testing::DrainedLoop drained;
        sys::TestMainLoop& loop = drained.loop;
        // A fresh store for each entry keeps the count of one event per entry exact.
        Store store(sys::UserDefaults::inMemory());
        store.defaults.set(stored, "Legal");
        EXPECT_EQ(store.launch(loop)->state(), InternalState());
        ASSERT_EQ(store.lurkwell.all().size(), 1u);
        const lurkwell::DebugEvent event = store.lurkwell.all().front();
        EXPECT_EQ(event.categories,
                  (std::vector<std::string>{"legal", "persistence", "read_state"}));
        EXPECT_EQ(event.severity, lurkwell::DebugEvent::Severity::error);
        EXPECT_TRUE(event.info.contains("error"));
        // The failed read must not overwrite the entry with an empty state.
        EXPECT_EQ(store.defaults.object("Legal"), stored);
    }
}

// Nine characters are no AES key length, so the write fails. The change still holds in memory and
// still reaches subscribers; the loss shows as one write event and no stored entry.
TEST(LegalStateStore, KeyThatCannotEncryptKeepsTheStateInMemoryWithOneEvent) {
    // Declared before the loop, because the collecting task writes into it and may still run when
    // the loop is drained at the end.
    sys::testing::CollectedStream<InternalState> changes;
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    Store store(sys::UserDefaults::inMemory(), "too short");
    const auto manager = store.launch(loop);
    sys::spawn(loop, sys::testing::collectInto(manager->subscribe(), changes));
    manager->setLastSkippedTermsOfServiceVersion("7");
    legalStorageSupport().waitForUpdates();
    EXPECT_EQ(manager->state(), InternalState("7"));
    EXPECT_EQ(store.eventCategories(),
              (std::vector<std::vector<std::string>>{{"legal", "persistence", "write_state"}}));
    EXPECT_FALSE(store.defaults.data("Legal").has_value());
    loop.runUntil([&] { return !changes.elements.empty(); });
    EXPECT_EQ(changes.elements, std::vector<InternalState>{InternalState("7")});
}

TEST(LegalStateStore, SubscribersSeeOnlyLaterChangesInOrder) {
    sys::testing::CollectedStream<InternalState> seen;
    testing::DrainedLoop drained;
    sys::TestMainLoop& loop = drained.loop;
    Store store(sys::UserDefaults::inMemory());
    const auto manager = store.launch(loop);
    // Made before the subscription, so the subscriber must not see it, not even as a current
    // value. Two elements, 2 and then 3, are expected.
    manager->setLastSkippedTermsOfServiceVersion("1");
    sys::spawn(loop, sys::testing::collectInto(manager->subscribe(), seen));
    manager->setLastSkippedTermsOfServiceVersion("2");
    manager->setLastSkippedTermsOfServiceVersion("3");
    loop.runUntil([&] { return seen.elements.size() == 2; });
    EXPECT_EQ(seen.elements, (std::vector<InternalState>{InternalState("2"), InternalState("3")}));

    // This manager is given no storage and simply starts from the state passed in.
    TrackingConsentStateManager consent(TrackingConsentInternalState{}, loop);
    EXPECT_EQ(consent.state(), TrackingConsentInternalState{});
}

} // namespace
} // namespace torvlegal
