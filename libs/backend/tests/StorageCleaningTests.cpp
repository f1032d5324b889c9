/*
 * Exercises the storage cleaning behind the secret menu on a sandbox of throwaway stores.
 * CleaningFixture fills a keychain, user defaults and a temporary container and hands them to
 * StorageCleaning through callbacks; each test runs a cleaning on the fixture and checks the
 * alert, what is left in the stores and the started, completed or failed records of the file
 * removals. The later tests point the container or its paths at places that must not be touched
 * and check that files there survive. Since the callbacks refer back to the fixture, it has to
 * outlive the cleanings it makes.
 */
#include "libs/backend/Implementation/SecretMenu/StorageCleaning.hpp"
#include "libs/backend/tests/ScriptedKestrin.hpp"
#include "libs/backend/tests/SecretMenuTestSupport.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace kestrin {
namespace {

using namespace testing;
using secretmenu::SecretMenuAlert;
using secretmenu::SecretMenuItem;

// Creates the missing parent folders first, because opening a file for writing does not create
// them and the stream would fail silently.
void writeFile(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// A sandbox of the app's stores: an in-memory keychain and user defaults, and Documents and
// Library folders in a temporary folder.
struct CleaningFixture : StaffToolsFixture {
    sys::testing::TemporaryFolder home;
    // Initialised from home, so it has to be declared after it. It is a separate field because
    // some tests point the cleaning at another folder while the files stay in home.
    std::filesystem::path container = home.path();
    sys::security::KeychainStore keychain;
    sys::UserDefaults standard = sys::UserDefaults::inMemory();
    sys::UserDefaults suite = sys::UserDefaults::inMemory();
    // No callback of the sandbox hands this one out, so it serves as the control that has to keep
    // its value.
    sys::UserDefaults otherSuite = sys::UserDefaults::inMemory();
    // Read when the deletion runs, not when the cleaning is built.
    bool deleteFails = false;
    int cacheClears = 0;
    std::vector<std::string> customRuns;

    CleaningFixture() {
        writeFile(home.path() / "Documents" / "notes.txt");
        writeFile(home.path() / "Library" / "Caches" / "image.png");
        writeFile(home.path() / "Library" / "Preferences" / "app.json");
        // Lies beside Documents and Library, so it goes only when a test lists it in the
        // parameters.
        writeFile(home.path() / "extra.db");
        sys::security::KeychainAttributes item;
        item.itemClass = sys::security::ItemClass::genericPassword;
        item.service = "svc";
        item.account = "acct";
        item.valueData = sys::dataFromString("secret");
        keychain.add(item);
        for (auto* defaults : {&standard, &suite, &otherSuite}) {
            defaults->set(std::string("v"), "key");
        }
    }

    // The defaults are handed out by value, yet tests look for the removal in the fixture's own
    // members; this works because copies of UserDefaults share their contents.
    StorageSandbox sandbox() {
        return StorageSandbox{
            [this]() -> sys::security::KeychainStore& { return keychain; },
            [this] { return standard; },
            [this](const std::string& name) -> std::optional<sys::UserDefaults> {
                if (name == "group.shared") {
                    return suite;
                }
                // Stands for a suite that cannot be opened. The first test names "/" to check that
                // the cleaning passes over such a name and carries on.
                return std::nullopt;
            },
            [this] { return container; },
        };
    }

    std::shared_ptr<const StorageCleaning> cleaning(CleanupParameters parameters = {}) {
        // The pullback puts "secret_menu" in front of the categories, so the removals are recorded
        // as "secret_menu", "clean_file".
        return std::make_shared<const StorageCleaning>(StorageCleaning{
            std::move(parameters),
            lurkwell().pullback(std::vector<std::string>{"secret_menu"}),
            sandbox(),
            [this]() -> sys::Task<void> {
                // Thrown inside a coroutine, so the error reaches whoever awaits the task.
                if (deleteFails) {
                    throw serverError();
                }
                co_return;
            },
            [this] { ++cacheClears; },
        });
    }

    std::size_t keychainItems() {
        std::vector<sys::security::KeychainAttributes> items;
        // The empty query sets no condition and so matches every item, whatever its class or
        // service.
        keychain.copyAllMatching({}, items);
        return items.size();
    }
    // Looks at one sample each of the keychain, the standard defaults and the files; the suites
    // and Library are not looked at.
    bool everythingIsThere() {
        return keychainItems() == 1 && standard.object("key") &&
               std::filesystem::exists(home.path() / "Documents" / "notes.txt");
    }
};

TEST(StorageCleaning, AllStoragesCleansTheSandboxAndReportsEachRemoval) {
    CleaningFixture fixture;
    CleanupParameters parameters;
    parameters.suiteNames = {"group.shared", "/"};
    parameters.files = {fixture.home.path() / "extra.db",
                        fixture.home.path() / "Library" / "Caches"}; // gone by then
    const SecretMenuAlert alert = *fixture.run(cleanAllStorages(fixture.cleaning(parameters)));

    EXPECT_EQ(alert.title, "Action successful");
    EXPECT_EQ(alert.actions.at(0).title, "Crash NOW");
    EXPECT_EQ(alert.actions.at(0).style, SecretMenuAlert::Action::Style::destructive);
    // an orderly stop with the message, without waiting for the diagnostics to be stored
    EXPECT_DEATH(alert.actions.at(0).handler({}),
                 "Crash the app from SecretMenu after storage clean");

    EXPECT_EQ(fixture.keychainItems(), 0u);
    EXPECT_FALSE(fixture.standard.object("key"));
    EXPECT_FALSE(fixture.suite.object("key"));
    EXPECT_TRUE(fixture.otherSuite.object("key")) << "a suite that is not named";
    // is_empty throws when the path does not exist, so these two lines also require that the
    // folders themselves stay and only their contents go.
    EXPECT_TRUE(std::filesystem::is_empty(fixture.home.path() / "Documents"));
    EXPECT_TRUE(std::filesystem::is_empty(fixture.home.path() / "Library"));
    EXPECT_FALSE(std::filesystem::exists(fixture.home.path() / "extra.db"));

    std::vector<std::string> outcomes;
    for (const auto& record : fixture.recording.records()) {
        EXPECT_EQ(record.event.categories, (std::vector<std::string>{
                                               "secret_menu",
                                               "clean_file",
                                           }))
            << record.kind;
        outcomes.push_back(record.kind + " " +
                           std::get<std::string>(record.event.info.at("path").payload()));
    }
    // Positions 2 to 5 hold the four records of Library, whose entries are listed in no fixed
    // order. Sorting puts both "completed" before both "started", so the list below does not show
    // the real sequence for these four.
    std::sort(outcomes.begin() + 2, outcomes.begin() + 6); // Library's listing order
    EXPECT_EQ(outcomes, (std::vector<std::string>{
                            "started Documents/notes.txt",
                            "completed Documents/notes.txt",
                            "completed Library/Caches",
                            "completed Library/Preferences",
                            "started Library/Caches",
                            "started Library/Preferences",
                            "started " + cleanedPathLabel(fixture.home.path() / "extra.db"),
                            "completed " + cleanedPathLabel(fixture.home.path() / "extra.db"),
                        }));
}

TEST(StorageCleaning, AFileAlreadyGoneIsReportedAsFailedAndTheRunGoesOn) {
    CleaningFixture fixture;
    CleanupParameters parameters;
    // Lies below Library, whose contents are removed before the listed files, so it is gone when
    // its turn comes.
    parameters.files = {fixture.home.path() / "Library" / "Caches" / "image.png"};
    const SecretMenuAlert alert = *fixture.run(cleanAllStorages(fixture.cleaning(parameters)));
    EXPECT_EQ(alert.title, "Action successful");
    const auto records = fixture.recording.records();
    // Guards the index below: with fewer than two records, size() - 2 would wrap around to a huge
    // unsigned number.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.back().kind, "failed");
    // The shared id ties the failure to the start recorded just before it.
    EXPECT_EQ(records.back().id, records[records.size() - 2].id);
}

TEST(StorageCleaning, CustomStepsRunInOrderUntilOneFails) {
    CleaningFixture fixture;
    CleanupParameters parameters;
    // A coroutine lambda reaches its captures through the lambda object, so the parameters that
    // hold these steps have to live until the run is over.
    parameters.custom = {
        [&]() -> sys::Task<void> {
            fixture.customRuns.push_back("first");
            throw std::runtime_error("custom broke");
            // Not reached, but it makes the lambda a coroutine. Without it the throw would happen
            // at the call itself and not when the task is awaited.
            co_return;
        },
        [&]() -> sys::Task<void> {
            fixture.customRuns.push_back("second");
            co_return;
        },
    };
    const SecretMenuAlert alert = *fixture.run(cleanAllStorages(fixture.cleaning(parameters)));
    EXPECT_EQ(alert.title, "The operation failed custom broke");
    EXPECT_EQ(alert.actions.at(0).title, "OK");
    // The second step did not run, as the first error ends the sequence.
    EXPECT_EQ(fixture.customRuns, std::vector<std::string>{"first"});
    EXPECT_EQ(fixture.keychainItems(), 0u) << "the stores were cleaned before";
}

TEST(StorageCleaning, DeletingTheUserFirstAndFailingCleansNothing) {
    CleaningFixture fixture;
    fixture.deleteFails = true;
    // The user is deleted before any store is touched, so a failure at that point leaves the app
    // as it was and the operation can be tried again.
    const SecretMenuAlert failed = *fixture.run(deleteUserAndCleanAllStorages(fixture.cleaning()));
    EXPECT_EQ(failed.title, "The operation failed " + serverError().errorDescription());
    EXPECT_TRUE(fixture.everythingIsThere());

    fixture.deleteFails = false;
    EXPECT_EQ(fixture.run(deleteUserAndCleanAllStorages(fixture.cleaning()))->title,
              "Action successful");
    EXPECT_EQ(fixture.keychainItems(), 0u);
}

TEST(StorageCleaning, TheCleanStorageMenuCleansOneStoreAtATime) {
    CleaningFixture fixture;
    const SecretMenuItem menu = cleanStorageMenuItem(fixture.cleaning());
    EXPECT_EQ(menu.content()->displayTitle(), "🧼 Clean Storage");
    const auto entries = fixture.run(as<SecretMenuItem::Menu>(menu).items());
    EXPECT_EQ(titles(entries),
              (std::vector<std::string>{"Cached Setup Response", "KeyChain", "User defaults",
                                        "All storages (clean app)", "All storages + Kestrin"}));
    // The index follows the order of the titles checked above, so a new menu entry shifts the
    // numbers used below.
    const auto tap = [&](std::size_t index) {
        return fixture.run(as<SecretMenuItem::Action>(entries.at(index)).action())->title;
    };
    // The taps build on each other: after each one the test checks that a store whose turn comes
    // later is still filled, so their order matters.
    EXPECT_EQ(tap(0), "Action successful");
    EXPECT_EQ(fixture.cacheClears, 1);
    EXPECT_TRUE(fixture.everythingIsThere());
    tap(1);
    EXPECT_EQ(fixture.keychainItems(), 0u);
    EXPECT_TRUE(fixture.standard.object("key"));
    tap(2);
    EXPECT_FALSE(fixture.standard.object("key"));
    EXPECT_TRUE(fixture.suite.object("key")) << "no suite named, only the standard defaults";
    EXPECT_TRUE(std::filesystem::exists(fixture.home.path() / "Documents" / "notes.txt"));
    // Each call of items() gives its entries new ids, so an id kept from an earlier listing does
    // not match a later one.
    EXPECT_NE(fixture.run(as<SecretMenuItem::Menu>(menu).items())[0].content()->id,
              entries[0].content()->id)
        << "entries are built afresh";
}

// Only what resolves inside the app's own container is deleted: a listed path outside it, a
// path that climbs out of it and a link that leads out of it are refused and reported as
// failed, and what they name stays.
TEST(StorageCleaning, PathsThatResolveOutsideTheContainerAreRefused) {
    CleaningFixture fixture;
    const sys::testing::TemporaryFolder outside{"cleaning-outside"};
    writeFile(outside.path() / "Documents" / "private.txt");
    // Sits inside Documents, so the cleaning meets this link by itself while emptying the folder,
    // without its being listed.
    std::filesystem::create_directory_symlink(outside.path() / "Documents",
                                              fixture.home.path() / "Documents" / "linked");
    std::filesystem::create_directory_symlink(outside.path(), fixture.home.path() / "elsewhere");
    const std::filesystem::path listed = outside.path() / "Documents" / "private.txt";
    CleanupParameters parameters;
    // Each of the first four is wrong in its own way: plainly outside, outside by way of "..",
    // outside through a link, and the container itself. The fifth is a proper file and shows that
    // refusals do not stop the rest.
    parameters.files = {
        listed,
        fixture.home.path() / ".." / outside.path().filename() / "Documents",
        fixture.home.path() / "elsewhere" / "Documents",
        fixture.home.path(),
        fixture.home.path() / "extra.db",
    };
    // A refused path shows in the records and not in the alert, which still reports success.
    EXPECT_EQ(fixture.run(cleanAllStorages(fixture.cleaning(parameters)))->title,
              "Action successful");

    EXPECT_TRUE(std::filesystem::exists(outside.path() / "Documents" / "private.txt"));
    EXPECT_TRUE(std::filesystem::exists(fixture.home.path()));
    EXPECT_FALSE(std::filesystem::exists(fixture.home.path() / "Documents" / "notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(fixture.home.path() / "extra.db"));
    std::map<std::string, std::string> outcomes; // the last outcome of each label
    for (const auto& record : fixture.recording.records()) {
        outcomes[std::get<std::string>(record.event.info.at("path").payload())] = record.kind;
    }
    EXPECT_EQ(outcomes.at("Documents/linked"), "failed");
    EXPECT_EQ(outcomes.at(cleanedPathLabel(listed)), "failed");
    // The container does not count as being inside itself; removing it would take everything else
    // along.
    EXPECT_EQ(outcomes.at(cleanedPathLabel(fixture.home.path())), "failed");
    EXPECT_EQ(outcomes.at("Documents/notes.txt"), "completed");
}

// With the app's home set to the user's own home folder (or a folder above it), the cleaning
// deletes nothing there: the user's Documents stay.
TEST(StorageCleaning, AContainerThatIsTheUsersHomeIsRefusedWhole) {
    for (const char* which : {"the home folder", "a folder above it"}) {
        SCOPED_TRACE(which);
        CleaningFixture fixture;
        // Placed below the fixture's folder, so that folder can play the part of the one above the
        // user's home in the second pass.
        const auto userHome = fixture.home.path() / "user";
        writeFile(userHome / "Documents" / "thesis.txt");
        writeFile(userHome / "Library" / "settings");
        // HOME names the temporary folder during the pass, so the check compares the container
        // with it and the real home is not involved.
        const sys::testing::ScopedEnvironmentVariable home("HOME", userHome.c_str());
        // Compared as a string_view because == on two char pointers would compare addresses, not
        // text.
        fixture.container =
            std::string_view(which) == "the home folder" ? userHome : fixture.home.path();
        CleanupParameters parameters;
        parameters.files = {userHome / "Documents" / "thesis.txt"};
        fixture.run(cleanAllStorages(fixture.cleaning(parameters)));

        EXPECT_TRUE(std::filesystem::exists(userHome / "Documents" / "thesis.txt"));
        EXPECT_TRUE(std::filesystem::exists(userHome / "Library" / "settings"));
        // In the second pass this file lies directly in the container and outside the user's home.
        // It stays too, as the container is refused as a whole.
        EXPECT_TRUE(std::filesystem::exists(fixture.home.path() / "Documents" / "notes.txt"));
        for (const auto& record : fixture.recording.records()) {
            EXPECT_NE(record.kind, "completed");
        }
    }
}

// Documents swapped for a link to an outside folder after the check and before the removal
// (the start of the removal's report is the moment between the two): the removal does not
// follow the link, fails, and the outside folder keeps its files.
TEST(StorageCleaning, AFolderSwappedForALinkWhileCleaningIsNotFollowed) {
    CleaningFixture fixture;
    const sys::testing::TemporaryFolder outside{"cleaning-outside"};
    // Here notes.txt is a folder, named like the file about to be removed. If the removal followed
    // the link, Documents/notes.txt would lead to it and kept.txt would be at risk.
    writeFile(outside.path() / "notes.txt" / "kept.txt");
    const auto documents = fixture.home.path() / "Documents";
    // A copy that is not const, so the tracking callback can be replaced before the run.
    auto cleaning = std::make_shared<StorageCleaning>(*fixture.cleaning());
    auto& operations = cleaning->lurkwell.failableOperations;
    // Keeps the previous callback by value before the assignment replaces it; calling through
    // `operations` from inside would call this lambda again without end.
    operations.trackStarted = [&, started = operations.trackStarted](auto&&... arguments) {
        // symlink_status does not follow links, so once the folder is swapped this is false and
        // the swap happens a single time, even if more removals start.
        if (std::filesystem::is_directory(std::filesystem::symlink_status(documents))) {
            std::filesystem::rename(documents, fixture.home.path() / "Documents.moved");
            std::filesystem::create_directory_symlink(outside.path(), documents);
        }
        // Passed on after the swap, so the start is still recorded and the removal goes ahead with
        // the link already in place.
        started(arguments...);
    };
    fixture.run(cleanAllStorages(cleaning));

    EXPECT_TRUE(std::filesystem::exists(outside.path() / "notes.txt" / "kept.txt"));
    std::map<std::string, std::string> outcomes;
    for (const auto& record : fixture.recording.records()) {
        outcomes[std::get<std::string>(record.event.info.at("path").payload())] = record.kind;
    }
    EXPECT_EQ(outcomes.at("Documents/notes.txt"), "failed");
}

// A relative container names a place below the working folder (VELMORA_HOME=.): it is refused
// whole, whatever the working folder holds.
TEST(StorageCleaning, ARelativeContainerIsRefusedWhole) {
    CleaningFixture fixture;
    // The working folder belongs to the whole process, so it is remembered here and put back after
    // the runs for the sake of the other tests.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(fixture.home.path());
    // With the working folder at home, "." and "Documents/.." both resolve to home, whose files
    // could be deleted, while "sub" does not exist. All three are refused for being relative.
    for (const char* relative : {".", "Documents/..", "sub"}) {
        fixture.container = relative;
        fixture.run(cleanAllStorages(fixture.cleaning()));
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(fixture.home.path() / "Documents" / "notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(fixture.home.path() / "Library" / "Caches" / "image.png"));
    for (const auto& record : fixture.recording.records()) {
        EXPECT_NE(record.kind, "completed");
    }
}

// A label is the last two names of the path, so /home/Library/Caches becomes Library/Caches and a
// trailing slash there makes no difference. With a single name or none below the root the path is
// shown as it is, including the slash of "/top/".
TEST(StorageCleaning, PathLabels) {
    const struct {
        std::filesystem::path path;
        std::string label;
    } cases[] = {
        {"/", "/"},
        {"/top", "/top"},
        {"/top/", "/top/"},
        {"/home/Library/Caches", "Library/Caches"},
        {"/home/Library/Caches/", "Library/Caches"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanedPathLabel(c.path), c.label) << c.path;
    }
}

} // namespace
} // namespace kestrin
