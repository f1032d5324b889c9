/*
 * Checks how a Portello::Manager finds, creates and writes back its identifiers, by launching it
 * repeatedly on a simulated device. A test prepares the stores that outlive a launch (user
 * defaults, keychain and identifier file), starts a new manager on them, then compares the
 * identifiers it gives with earlier ones and with the copies left in the stores. Further tests
 * cover platform identifiers, caller-supplied fetchers, the witness that forwards to a manager,
 * and the threads on which work may run. A TestMainLoop is set up before any manager starts.
 */
#include "libs/storage/TorvPortello/LiveFileManager.hpp"
#include "libs/storage/TorvPortello/Manager.hpp"
#include "libs/storage/TorvPortello/PortelloError.hpp"
#include "libs/storage/TorvPortello/PortelloWitness.hpp"
#include "libs/storage/tests/RecordingLogger.hpp"
#include "system/defaults/PropertyListFile.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/SequenceChecker.hpp"
#include "system/sdk/dependencies/DependencyValues.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace torvportello;
using Portello::Id;
using Creation = Portello::Id::CreationType;
using storages::KVStorageKey;
using storages::SecretsStorage;
using storages::SecretsStorageKey;

// These are the names the manager answers to. The stored copies mostly use other keys, such as
// Portello_UserDefaults_Id, and the tests below spell those out where they look into a store
// directly.
const std::string userDefaultsId = "userdefaults_id";
const std::string keychainId = "keychain_id";
const std::string keychainUserDefaultsId = "keychain_userdefaults_id";
const std::string notBackuppableId = "not_backuppable_keychain_file_id";
const std::vector<std::string> storedNames = {userDefaultsId, keychainId, keychainUserDefaultsId,
                                              notBackuppableId};

// One device: its user defaults, keychain, identifier-file folder and platform identifiers.
// Starting a manager on it is a launch of the app.
struct Device {
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    std::shared_ptr<sys::security::KeychainStore> keychain =
        std::make_shared<sys::security::KeychainStore>();
    // Member order matters here: folder is initialised from temporary, and identifiers from
    // tracking, so each source has to be declared before the member that uses it.
    sys::testing::TemporaryFolder temporary;
    fs::path folder = temporary.path();
    sys::privacy::TrackingAuthorization tracking;
    sys::privacy::DeviceIdentifiers identifiers{tracking};
    storagetests::RecordingLogger log;

    // A device starts with a random vendor identifier. Tests that need none, or a known one, set
    // it again before they launch.
    Device() { identifiers.setIdentifierForVendor(sys::UUID()); }

    SecretsStorage secrets() const {
        return SecretsStorage("com.velmora.app", {}, storages::Keychain::live(*keychain));
    }
    // The same secrets seen with the this-device-only option. The copy of the not-backuppable
    // identifier is read and removed through this view, the other keychain copies through
    // secrets().
    SecretsStorage notBackedUpSecrets() const {
        return secrets().with({storages::SecretsStorageOption::thisDeviceOnly()});
    }
    std::optional<std::string> secret(const SecretsStorage& storage, const std::string& key) const {
        return storage.string(SecretsStorageKey<std::string>(key));
    }
    // The prefix is written out by hand, so the check covers the real key in user defaults and
    // does not rely on KVStorage to build it.
    std::optional<std::string> defaultsText(const std::string& rawKey) const {
        return defaults.string("TVKVStorage" + rawKey);
    }

    // Built anew for each launch from the current members, so a test that swaps or empties a store
    // affects the next launch. One provider object fills both platform-identifier parameters, and
    // the folder is captured by value.
    PortelloDependencies dependencies(std::map<std::string, Portello::IdFetcher> custom = {}) {
        auto provider = std::make_shared<DeviceIdentifiersProvider>(identifiers);
        return PortelloDependencies(
            qbundle::QBundle(sys::Bundle(std::nullopt, std::nullopt), true),
            storages::KVStorage(defaults), secrets(), provider, provider,
            std::make_shared<LiveFileManager>(), std::move(custom),
            [folder = folder](FileManagerFacade&) { return folder; }, log.logger());
    }

    // Each call makes a new manager, so whatever identifiers carry over come from the device's
    // stores or from state kept for the whole process, as the locked-keychain test below shows.
    std::shared_ptr<Portello::Manager> launch() {
        auto manager = std::make_shared<Portello::Manager>();
        manager->start(dependencies());
        return manager;
    }

    std::map<std::string, Id> launchAndReadStoredIds() { return storedIds(*launch()); }

    static std::map<std::string, Id> storedIds(const Portello::Manager& manager) {
        std::map<std::string, Id> ids;
        for (const auto& name : storedNames) {
            // The result is dereferenced unchecked: a started manager is expected to have all four
            // stored identifiers, even with the keychain locked.
            ids.emplace(name, *manager.id(name));
        }
        return ids;
    }
};

// What one stored identifier turns out as on the launch after a scenario's preparation.
struct Outcome {
    // Both kept and taken are reported as readFromFile. They differ in what the value is compared
    // with: the earlier launch for kept, the given text for taken. A fresh one must be
    // justGenerated.
    enum Kind { kept, fresh, taken } kind;
    std::string value = {}; // the value taken over, for `taken`
};

// The two flags act differently. keychainLocked only selects which checks follow, so prepare has
// to lock the keychain itself, whereas vendorId set to false makes the test loop clear the vendor
// identifier between prepare and the launch under test.
struct Scenario {
    std::string name;
    // Prepares the device; answers the identifiers of an earlier launch, if it made one.
    std::function<std::map<std::string, Id>(Device&)> prepare;
    std::map<std::string, Outcome> expected;
    bool keychainLocked = false;
    bool vendorId = true;
};

std::map<std::string, Id> earlierLaunch(Device& device) {
    return device.launchAndReadStoredIds();
}

const Outcome kept{Outcome::kept};
const Outcome fresh{Outcome::fresh};

TEST(IdentifierManagerTest, StoredIdentifiersAcrossLaunchesReinstallsAndLostCopies) {
    const std::vector<Scenario> scenarios = {
        {"fresh device",
         [](Device&) { return std::map<std::string, Id>{}; },
         {{userDefaultsId, fresh},
          {keychainId, fresh},
          {keychainUserDefaultsId, fresh},
          {notBackuppableId, fresh}}},
        {"second start",
         earlierLaunch,
         {{userDefaultsId, kept},
          {keychainId, kept},
          {keychainUserDefaultsId, kept},
          {notBackuppableId, kept}}},
        {"user defaults wiped, keychain kept (reinstall)",
         [](Device& device) {
             auto ids = earlierLaunch(device);
             // Replacing the whole store loses the user-defaults copies, while the keychain and
             // the identifier file stay. keychain_userdefaults_id therefore survives through its
             // keychain copy, and userdefaults_id, which has no second copy, is generated again.
             device.defaults = sys::UserDefaults::inMemory();
             return ids;
         },
         {{userDefaultsId, fresh},
          {keychainId, kept},
          {keychainUserDefaultsId, kept},
          {notBackuppableId, kept}}},
        {"identifier file present, this-device-only keychain item missing",
         [](Device& device) {
             auto ids = earlierLaunch(device);
             // The identifier file is left in place and must supply the old value. The checks
             // after the launch also expect the keychain item to be back with that value.
             device.notBackedUpSecrets().removeValue(
                 SecretsStorageKey<std::string>(notBackuppableId));
             return ids;
         },
         {{userDefaultsId, kept},
          {keychainId, kept},
          {keychainUserDefaultsId, kept},
          {notBackuppableId, kept}}},
        {"keychain and user-defaults copies differ: the keychain wins",
         [](Device& device) {
             auto ids = earlierLaunch(device);
             // Only the user-defaults copy is changed. Besides keeping the keychain's value, the
             // launch must overwrite OTHER with it, since the loop compares this user-defaults
             // entry with the identifier afterwards.
             device.defaults.set("OTHER", "TVKVStoragePortello_Keychain_UserDefaults_Id");
             return ids;
         },
         {{userDefaultsId, kept},
          {keychainId, kept},
          {keychainUserDefaultsId, kept},
          {notBackuppableId, kept}}},
        {"older analytics records and no identifiers yet",
         [](Device& device) {
             // The older records sit in two places: a dictionary in user defaults, whose Client-ID
             // becomes userdefaults_id, and a property list in the keychain, whose
             // Unique-Device-ID becomes keychain_id. The integer under Other shows that an entry
             // of another type does not spoil the read.
             device.defaults.set(sys::PropertyListValue::Dictionary{{"Client-ID", "CLIENT"}},
                                 "TVKVStorageLegacyInstallManager");
             device.secrets().set(
                 sys::dataFromString(sys::PropertyListFile::write(
                     {{"Unique-Device-ID", "DEVICE"}, {"Other", std::int64_t{1}}})),
                 SecretsStorageKey<sys::Data>("LegacyInstallManager"));
             return std::map<std::string, Id>{};
         },
         {{userDefaultsId, {Outcome::taken, "CLIENT"}},
          {keychainId, {Outcome::taken, "DEVICE"}},
          {keychainUserDefaultsId, fresh},
          {notBackuppableId, fresh}}},
        {"older analytics records beside existing identifiers",
         [](Device& device) {
             auto ids = earlierLaunch(device);
             // With an identifier already stored, the record is ignored: userdefaults_id keeps its
             // value and does not become CLIENT.
             device.defaults.set(sys::PropertyListValue::Dictionary{{"Client-ID", "CLIENT"}},
                                 "TVKVStorageLegacyInstallManager");
             return ids;
         },
         {{userDefaultsId, kept},
          {keychainId, kept},
          {keychainUserDefaultsId, kept},
          {notBackuppableId, kept}}},
        {"keychain locked: nothing is taken for missing",
         [](Device& device) {
             auto ids = earlierLaunch(device);
             // Of the four, keychain_id alone has no copy outside the keychain, so it comes out
             // fresh while the others are read from user defaults or the file. The checks below
             // make sure that this fresh value does not replace the stored one.
             device.keychain->setDeviceLocked(true);
             return ids;
         },
         {{userDefaultsId, kept},
          {keychainId, fresh},
          {keychainUserDefaultsId, kept},
          {notBackuppableId, kept}},
         true},
        {"no identifier for vendor",
         earlierLaunch,
         {{userDefaultsId, kept},
          {keychainId, kept},
          {keychainUserDefaultsId, kept},
          {notBackuppableId, kept}},
         false,
         false},
    };

    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Loop and device are created anew for each scenario, so nothing stored by one can reach
        // the next.
        sys::TestMainLoop loop;
        Device device;
        const auto earlier = scenario.prepare(device);
        if (!scenario.vendorId) {
            device.identifiers.setIdentifierForVendor(std::nullopt);
        }
        const auto manager = device.launch();
        const auto ids = Device::storedIds(*manager);
        EXPECT_EQ(manager->idForVendor().has_value(), scenario.vendorId);
        // Four stored identifiers, the IDFA and the vendor identifier make 6, or 5 without the
        // vendor one. The IDFA counts although nobody has asked for tracking authorization.
        EXPECT_EQ(manager->allIDs().size(), scenario.vendorId ? 6u : 5u); // with the IDFA

        std::set<std::string> values;
        for (const auto& [name, outcome] : scenario.expected) {
            SCOPED_TRACE(name);
            const Id& id = ids.at(name);
            values.insert(id.id);
            EXPECT_EQ(id.name, name);
            switch (outcome.kind) {
            case Outcome::kept:
                EXPECT_EQ(id.creation, Creation::readFromFile);
                EXPECT_EQ(id.id, earlier.at(name).id);
                break;
            case Outcome::fresh:
                EXPECT_EQ(id.creation, Creation::justGenerated);
                EXPECT_EQ(id.id.size(), 36u);
                // The left side protects the lookup: on a fresh device earlier is empty, and at()
                // would throw.
                EXPECT_TRUE(!earlier.contains(name) || id.id != earlier.at(name).id);
                break;
            case Outcome::taken:
                EXPECT_EQ(id.creation, Creation::readFromFile);
                EXPECT_EQ(id.id, outcome.value);
                break;
            }
        }
        // The set drops duplicates, so a value shared by two identifiers would leave fewer than 4
        // entries.
        EXPECT_EQ(values.size(), 4u); // four different identifiers

        // Whatever the source of an identifier, its user-defaults and file copies must match it
        // after the launch. This holds for the locked keychain too, so these checks come before
        // that case branches off.
        EXPECT_EQ(device.defaultsText("Portello_UserDefaults_Id"), ids.at(userDefaultsId).id);
        EXPECT_EQ(device.defaultsText("Portello_Keychain_UserDefaults_Id"),
                  ids.at(keychainUserDefaultsId).id);
        // The file is named notBackuppableId, which differs from the identifier's own name,
        // not_backuppable_keychain_file_id.
        const auto file = device.folder / "Portello" / "notBackuppableId";
        EXPECT_EQ(PortelloFileManagerImpl::readTextFile(file.string()),
                  ids.at(notBackuppableId).id);

        if (scenario.keychainLocked) {
            // Being locked out must leave an error in the log. The keychain is then unlocked just
            // to look inside: it still has to hold the earlier keychain_id. The remaining checks
            // are skipped, as they expect an empty error log and a keychain that matches the
            // current identifiers.
            EXPECT_FALSE(device.log.errors().empty());
            device.keychain->setDeviceLocked(false);
            EXPECT_EQ(device.secret(device.secrets(), "Portello_Keychain_Id"),
                      earlier.at(keychainId).id);
            continue;
        }
        EXPECT_EQ(device.log.errors(), std::vector<std::string>{});
        EXPECT_EQ(device.secret(device.secrets(), "Portello_Keychain_Id"), ids.at(keychainId).id);
        EXPECT_EQ(device.secret(device.secrets(), "Portello_Keychain_UserDefaults_Id"),
                  ids.at(keychainUserDefaultsId).id);
        EXPECT_EQ(device.secret(device.notBackedUpSecrets(), notBackuppableId),
                  ids.at(notBackuppableId).id);
    }
}

TEST(IdentifierManagerTest, ALockedKeychainGivesOneProvisionalIdentityPerProcessThatNoneStores) {
    sys::TestMainLoop loop;
    Device device;
    const auto earlier = device.launchAndReadStoredIds();
    device.keychain->setDeviceLocked(true);
    // With this entry and the file gone, the locked keychain holds the last copy of three
    // identifiers. userdefaults_id keeps its own copy and serves as the control.
    device.defaults.removeObject("TVKVStoragePortello_Keychain_UserDefaults_Id");
    const auto file = device.folder / "Portello" / "notBackuppableId";
    fs::remove(file);

    const auto first = Device::storedIds(*device.launch());
    const auto second = Device::storedIds(*device.launch());
    for (const auto& name : {keychainId, keychainUserDefaultsId, notBackuppableId}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(first.at(name), second.at(name));
        EXPECT_NE(first.at(name).id, earlier.at(name).id);
    }
    EXPECT_EQ(first.at(userDefaultsId).id, earlier.at(userDefaultsId).id);
    // The stores that can still be written stay empty too. A provisional value saved here could
    // later compete with the real one in the keychain.
    EXPECT_EQ(device.defaultsText("Portello_Keychain_UserDefaults_Id"), std::nullopt);
    EXPECT_FALSE(fs::exists(file));

    device.keychain->setDeviceLocked(false);
    // The process is still the same, so this also shows that provisional values give way as soon
    // as the keychain can be read.
    const auto unlocked = device.launchAndReadStoredIds();
    for (const auto& name : storedNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(unlocked.at(name).id, earlier.at(name).id);
        EXPECT_EQ(unlocked.at(name).creation, Creation::readFromFile);
    }
}

TEST(IdentifierManagerTest, ACopyThatCannotBeAnIdentifierCountsAsNone) {
    // The cases cover control characters, bytes that are not valid UTF-8, and empty text. The pair
    // C2 85 is well-formed UTF-8 but encodes a control character. The string with a zero byte
    // needs its length of 4, otherwise it would end at the zero and become a plain "id".
    for (const std::string& bad :
         {std::string("id\r\nX-Injected: 1"), std::string("\xFF\xFE"), std::string("Jos\xE9"),
          std::string("id\x01"), std::string("id\x7F"), std::string("\xC2\x85id"),
          std::string("id\0x", 4), std::string()}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        sys::TestMainLoop loop;
        Device device;
        const auto earlier = device.launchAndReadStoredIds();
        // The good keychain item has to go first, since it would otherwise supply the identifier
        // and the bad file would never matter.
        device.notBackedUpSecrets().removeValue(SecretsStorageKey<std::string>(notBackuppableId));
        const auto file = device.folder / "Portello" / "notBackuppableId";
        LiveFileManager().createFile(file, sys::dataFromString(bad));
        device.defaults.set(bad, "TVKVStoragePortello_UserDefaults_Id");

        const auto ids = device.launchAndReadStoredIds();
        for (const auto& name : {notBackuppableId, userDefaultsId}) {
            EXPECT_EQ(ids.at(name).creation, Creation::justGenerated) << name;
            EXPECT_EQ(ids.at(name).id.size(), 36u) << name;
        }
        // The new identifier must also replace the unusable text in the file, so that the next
        // launch finds a good copy.
        EXPECT_EQ(PortelloFileManagerImpl::readTextFile(file.string()),
                  ids.at(notBackuppableId).id);
    }
}

TEST(IdentifierManagerTest, PlatformIdentifiersAreReadFromTheDevice) {
    sys::TestMainLoop loop;
    Device device;
    const auto vendor = sys::UUID();
    device.identifiers.setIdentifierForVendor(vendor);
    const auto manager = device.launch();

    EXPECT_EQ(manager->idForVendor(), (Id{Creation::notApplicable, "identifier_for_vendor",
                                          vendor.uuidString(), "Identifier for Vendor"}));
    EXPECT_EQ(manager->idfa(), (Id{Creation::notApplicable, "IDFA",
                                   "00000000-0000-0000-0000-000000000000", "IDFA"}));
    // Names are matched exactly: the lower-case spelling finds nothing, although the identifier's
    // name has the same letters in capitals.
    EXPECT_EQ(manager->id("idfa"), std::nullopt);
}

// A vendor identifier that notes whether it was read on the main thread.
struct MainThreadVendorId : IdentifierForVendorProvider {
    // Mutable because the provider's method is const, and atomic because the read may happen on a
    // different thread from the one that called start.
    mutable std::atomic<bool> readOnMainThread{false};
    std::optional<sys::UUID> identifierForVendor() const override {
        readOnMainThread = sys::isMainThread();
        return sys::UUID();
    }
};

TEST(IdentifierManagerTest, AStartOffTheMainThreadReadsTheVendorIdOnTheMainThread) {
    sys::TestMainLoop loop;
    Device device;
    auto dependencies = device.dependencies();
    const auto vendor = std::make_shared<MainThreadVendorId>();
    dependencies.identifierForVendorProvider = vendor;
    std::atomic<bool> started{false};
    std::thread launcher([&] {
        Portello::Manager().start(dependencies);
        started = true;
    });
    // The loop runs before the join because the vendor identifier is read on this thread. Joining
    // first would block it, and a start waiting for that read could not finish.
    loop.runUntil([&] { return started.load(); });
    launcher.join();
    EXPECT_TRUE(vendor->readOnMainThread);
}

TEST(IdentifierManagerTest, CallerIdentifiersAndAddedFetchers) {
    sys::TestMainLoop loop;
    Device device;
    std::optional<std::string> custom = "custom value";
    auto manager = std::make_shared<Portello::Manager>();
    // The fetcher captures the local variable by reference, so changing the variable later changes
    // what the manager finds. This also means the variable has to outlive the manager's reads.
    manager->start(device.dependencies({{"custom", [&] { return custom; }}}));

    EXPECT_EQ(manager->id("custom"),
              (Id{Creation::notApplicable, "custom", "custom value", "custom"}));
    // The name is taken while its present fetcher gives a value, so adding a second one throws.
    EXPECT_THROW(manager->addIDFetcher("custom", [] { return std::optional<std::string>(); }),
                 Portello::Error);

    // Once the fetcher gives nothing, the identifier drops out of allIDs and its name is free for
    // another fetcher. The same rule lets a caller fill in identifier_for_vendor below when the
    // device has none.
    custom.reset();
    EXPECT_FALSE(manager->allIDs().contains("custom"));
    manager->addIDFetcher("custom", [] { return std::optional<std::string>("replaced"); });
    EXPECT_EQ(manager->id("custom")->id, "replaced");

    device.identifiers.setIdentifierForVendor(std::nullopt);
    const auto withoutVendor = device.launch();
    withoutVendor->addIDFetcher("identifier_for_vendor",
                                [] { return std::optional<std::string>("mine"); });
    EXPECT_EQ(withoutVendor->idForVendor()->id, "mine");
}

TEST(IdentifierFacadeTest, ForwardsToTheManager) {
    sys::TestMainLoop loop;
    Device device;
    const auto witness = PortelloWitness::live(device.launch());
    EXPECT_EQ(witness._keychainID(), witness._id("keychain_id"));
    EXPECT_EQ(witness._id("no such identifier"), std::nullopt);
    try {
        // A plain try block is used instead of EXPECT_THROW because the error's value is compared,
        // not just its type. The line after the call is reached only if nothing was thrown.
        witness._addIDFetcher("keychain_id", [] { return std::optional<std::string>(); });
        ADD_FAILURE() << "expected idFetcherAlreadyAdded";
    } catch (const Portello::Error& error) {
        EXPECT_EQ(error, Portello::Error::idFetcherAlreadyAdded());
    }
}

TEST(IdentifierManagerDeathTest, ProgrammingErrorsStop) {
    // In this style the child process runs the test again from its start instead of continuing
    // from a bare fork, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sys::TestMainLoop loop;
    Device device;
    // Both a platform identifier's name and a stored one's are refused. Unlike a clash in
    // addIDFetcher, which throws, a clash in the start dependencies ends the program.
    for (const std::string name : {"IDFA", "keychain_id"}) {
        EXPECT_DEATH(Portello::Manager().start(device.dependencies(
                         {{name, [] { return std::optional<std::string>("x"); }}})),
                     "custom identifier which key matches with one of the internal ids");
    }
    // A witness can be made from a manager that has not started; the failure comes at the first
    // use. The authorization status stops with the transparency manager's own message, not with
    // the identifier manager's.
    const auto unstarted = PortelloWitness::live(std::make_shared<Portello::Manager>());
    EXPECT_DEATH(unstarted._userDefaultsID(),
                 "Should call start\\(dependencies:\\) before anything");
    EXPECT_DEATH(unstarted._idfaAuthorizationStatus(),
                 "Invoke start\\(_:\\) before using the manager.");
    const auto failing = PortelloWitness::failing();
    EXPECT_DEATH(failing._keychainID(), "TorvPortello/PortelloWitness");
    EXPECT_DEATH(failing._requestTrackingAuthorization([](auto) {}),
                 "TorvPortello/PortelloWitness");
    // The witness registered for the test context stops in the same way as failing(), so a test
    // that forgets to supply its own finds out at the first call.
    const auto registered =
        sys::sdk::DependencyValues(sys::sdk::DependencyContext::test).get<PortelloWitnessKey>();
    EXPECT_DEATH(registered._keychainID(), "TorvPortello/PortelloWitness");
}

// Starting and adding fetchers come from one thread; reads may come from any after the start.
TEST(IdentifierManagerDeathTest, AFetcherAddedFromAnotherThreadThanTheStartStops) {
    if (!sys::SequenceChecker::kEnabled) {
        GTEST_SKIP() << "this build compiles sequence checks away";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sys::TestMainLoop loop;
    Device device;
    auto manager = std::make_shared<Portello::Manager>();
    manager->start(device.dependencies());
    // The read from a second thread must succeed, which shows that the death below comes from
    // adding a fetcher and not from any use on another thread.
    std::thread([&] { EXPECT_TRUE(manager->id("keychain_id").has_value()); }).join();
    // The thread is made inside the death statement so that it runs, and stops the program, in the
    // child process.
    EXPECT_DEATH(std::thread([&] {
                     manager->addIDFetcher("other", [] { return std::optional<std::string>(); });
                 }).join(),
                 "The identifier manager used from another thread than its own");
}

} // namespace
