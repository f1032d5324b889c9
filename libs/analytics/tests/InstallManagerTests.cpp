/*
 * Checks when a launch counts as an install and what is remembered between launches. Each launch
 * builds a new manager over the fixture's key-value store and secrets store, which stand for what
 * stays on the device, and a recorder collects the install events sent. The tests change the
 * identifiers, versions, clock or stores between launches, then look at the events and the stored
 * records. The order of launches matters, since each one reads what earlier ones wrote.
 */
#include "libs/analytics/Sources/Core/InstallManager.hpp"
#include "libs/analytics/Sources/Core/UserInfo.hpp"
#include "libs/analytics/tests/AnalyticsFakes.hpp"

#include <gtest/gtest.h>

namespace vesko {
namespace {

using tamblin::JSONValue;
using Creation = testing::Id::CreationType;

// Keeps the install payloads in order and ignores the other events, so a test can count installs
// without a real event manager.
class InstallRecorder : public EventManager {
public:
    std::vector<InstallPayload> installs;

    void start(EventManagerDependencies) override {}
    void trackInstall(const InstallPayload& payload) override { installs.push_back(payload); }
    void trackSession(const SessionSubtype&) override {}
    void trackUserInfoUpdated(const UserInfoUpdatedPayload&) override {}
    void trackUserAction(const UserActionPayload&) override {}
    void trackCustomEvent(const std::string&, const CustomEventPayload&) override {}
    void trackDebugEvent(const DebugEventPayload&) override {}
    void trackExperimentSegmentsReceived() override {}
};

// One launch after another over the same stores.
class InstallManagerTest : public ::testing::Test {
protected:
    // The clock passed in reads now_ through the fixture, so a manager must not be used after its
    // test ends, and a later change to now_ is seen by managers already running.
    std::shared_ptr<InstallManagerImpl> launch(const std::string& appVersion,
                                               const std::string& bundleVersion = "1",
                                               bool installedBefore = false) {
        auto manager = std::make_shared<InstallManagerImpl>();
        manager->start(InstallManagerDependencies{
            kv_, secrets_.store, ids_, appVersion, bundleVersion, recorder_, installedBefore,
            &sys::FileManager::defaultManager(), [this] { return sys::Date::fromUnix(now_); }});
        return manager;
    }
    void identifiers(Creation keychain, Creation userDefaults) {
        ids_->keychainCreation = keychain;
        ids_->userDefaultsCreation = userDefaults;
    }

    double now_ = 1'700'000'000;
    testing::MemorySecrets secrets_;
    // Held by pointer so that a test can put a new store in its place and act out the loss of the
    // old one between two launches.
    std::shared_ptr<storages::KVStorage> kv_ = testing::memoryKVStorage();
    std::shared_ptr<testing::FakeIdProvider> ids_ = std::make_shared<testing::FakeIdProvider>();
    std::shared_ptr<InstallRecorder> recorder_ = std::make_shared<InstallRecorder>();
};

// An install is sent when either identifier was not read back from its file or when the app
// version changed. A new bundle version alone sends nothing.
TEST_F(InstallManagerTest, DecisionTableOverSuccessiveLaunches) {
    struct Launch {
        const char* what;
        Creation keychain;
        Creation userDefaults;
        const char* appVersion;
        const char* bundleVersion;
        bool event;
        std::optional<std::string> oldAppVersion;
    };
    // The rows build on each other. The fourth still reports "1.0" as the old version, although
    // the version did not change, because the first row stored it.
    const Launch launches[] = {
        {"fresh install", Creation::justGenerated, Creation::justGenerated, "1.0", "1", true,
         std::nullopt},
        {"same version, read back", Creation::readFromFile, Creation::readFromFile, "1.0", "1",
         false, std::nullopt},
        {"only the bundle changed", Creation::readFromFile, Creation::readFromFile, "1.0", "2",
         false, std::nullopt},
        {"keychain id regenerated", Creation::justGenerated, Creation::readFromFile, "1.0", "1",
         true, "1.0"},
        {"user defaults not applicable", Creation::readFromFile, Creation::notApplicable, "1.0",
         "1", true, "1.0"},
        {"update", Creation::readFromFile, Creation::readFromFile, "1.1", "3", true, "1.0"},
    };
    for (const auto& step : launches) {
        SCOPED_TRACE(step.what);
        identifiers(step.keychain, step.userDefaults);
        recorder_->installs.clear();
        // Moves the clock on, so that a manager that wrongly took the current time would show it.
        // The first row runs at 1'700'000'100 and the last at 1'700'000'600, yet the first value
        // must be reported throughout.
        now_ += 100;
        auto manager = launch(step.appVersion, step.bundleVersion);
        // An assertion, because the checks below read element 0.
        ASSERT_EQ(recorder_->installs.size(), step.event ? 1u : 0u);
        if (step.event) {
            EXPECT_EQ(recorder_->installs[0].oldAppVersion, step.oldAppVersion);
            EXPECT_EQ(recorder_->installs[0].newAppVersion, step.appVersion);
        }
        EXPECT_EQ(manager->firstInstallTimestamp(), 1'700'000'100.0) << "the first time stays";
    }
    // This launch passes the default bundle version "1", but the app version is unchanged and no
    // install is due, so the record still holds "3" from the update row.
    const auto record = launch("1.1")->kvStorageInformations();
    EXPECT_EQ(record->bundleVersion, "3");
    EXPECT_EQ(userinfo::userInfo(*secrets_.store).data.at("app_version"), JSONValue::string("1.1"));
}

TEST_F(InstallManagerTest, TheKeychainCopySurvivesALostKeyValueStoreAndTheStoredFlagWins) {
    identifiers(Creation::justGenerated, Creation::justGenerated);
    launch("1.0", "1", false);
    // The new store has no record, so the second launch can learn of the first only through the
    // secrets store. The regenerated user defaults id is what makes it send another event.
    kv_ = testing::memoryKVStorage();
    identifiers(Creation::readFromFile, Creation::justGenerated);
    auto manager = launch("1.0", "1", true);
    ASSERT_EQ(recorder_->installs.size(), 2u);
    EXPECT_EQ(recorder_->installs[1].oldAppVersion, "1.0");
    // The second launch claims an earlier installation, but the first one stored false. The stored
    // answer wins in both the event and the manager.
    EXPECT_FALSE(recorder_->installs[1].installedBeforeVesko);
    EXPECT_FALSE(manager->installedBeforeVesko());
    EXPECT_TRUE(manager->kvStorageInformations()) << "the event rewrote both stores";
}

TEST_F(InstallManagerTest, LegacyRecordsAreMigratedFromTheDefaultsAndTheKeyedArchive) {
    // An old style record with the keys an earlier format used. Starting the manager must take
    // over its version, timestamp and flag; the fraction .5 shows that the time is not rounded.
    kv_->setDictionary({{"Last-App-Version", std::string("1.0")},
                        {"Install-Timestamp", 1'600'000'000.5},
                        {"Installed-Before-Vesko", true}},
                       storages::KVStorageKey<storages::KVStorage::Dictionary>(
                           InstallManagerImpl::legacyStorageKey));
    auto manager = launch("1.0");
    // The migrated record already names version "1.0", so launching that version is no install.
    EXPECT_TRUE(recorder_->installs.empty());
    EXPECT_EQ(manager->firstInstallTimestamp(), 1'600'000'000.5);
    EXPECT_TRUE(manager->installedBeforeVesko());
    // The old record has no bundle version, and the current one is not filled in for it.
    EXPECT_FALSE(manager->kvStorageInformations()->bundleVersion);

    testing::MemorySecrets other;
    // Both stores are replaced, so the result of the first half cannot leak in and the archive is
    // the one source left to migrate from.
    secrets_.store = other.store;
    kv_ = testing::memoryKVStorage();
    secrets_.store->setData(
        testing::testData("LegacyInstallManager.bplist"),
        storages::SecretsStorageKey<sys::Data>(InstallManagerImpl::legacyStorageKey));
    auto fromArchive = launch("1.0");
    const auto record = fromArchive->secretsStorageInformations();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->appVersion, "1.0");
    EXPECT_EQ(fromArchive->firstInstallTimestamp(), 1'600'000'000.5);
    EXPECT_TRUE(fromArchive->installedBeforeVesko());
}

TEST_F(InstallManagerTest, UseBeforeStartStops) {
    // Built directly instead of through launch(), which would have called start.
    InstallManagerImpl manager;
    EXPECT_DEATH(manager.firstInstallTimestamp(), "Call start before using the InstallManager");
}

} // namespace
} // namespace vesko
