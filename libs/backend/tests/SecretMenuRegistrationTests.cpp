/*
 * Checks what registerSecretMenuItems hands to a staff menu and what those items do when they are
 * used. RegisteredMenu captures the provider closures; each test then calls them by hand, picks
 * items by position and, where it needs an action, runs it on the fixture's loop. The fixture's
 * state manager is shared with the registered items, so a change made by the test shows up in an
 * item and the other way round.
 */
#include "libs/backend/Implementation/SecretMenu/SecretMenuRegistration.hpp"
#include "libs/backend/tests/ScriptedKestrin.hpp"
#include "libs/backend/tests/SecretMenuTestSupport.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using secretmenu::AccessLevel;
using secretmenu::SecretMenuItem;
using secretmenu::SecretMenuStandardItem;

// Keeps the providers and calls them only when asked, after the registration has returned.
struct RegisteredMenu {
    std::vector<std::pair<AccessLevel, std::function<std::vector<SecretMenuItem>()>>> providers;
    std::vector<std::function<std::vector<SecretMenuStandardItem>()>> standardProviders;

    // Both closures capture this, so the RegisteredMenu has to stay in place and outlive each copy
    // of the returned client.
    secretmenu::SecretMenu client() {
        secretmenu::SecretMenu menu = secretmenu::SecretMenu::noop();
        menu._registerItems = [this](AccessLevel level, const auto& provider) {
            providers.emplace_back(level, provider);
        };
        menu._registerStandardItems = [this](const auto& provider) {
            standardProviders.push_back(provider);
        };
        return menu;
    }
};

TEST(SecretMenuRegistration, FourStaffItemsInOrderAndTwoStandardItems) {
    StaffToolsFixture fixture;
    RegisteredMenu menu;
    registerSecretMenuItems(scriptedKestrin(std::make_shared<Script>(), {}), menu.client(),
                            CleanupParameters{}, BackendEndpoint{"https://p", {}, {}},
                            fixture.lurkwell(), fixture.stateManager);
    ASSERT_EQ(menu.providers.size(), 1u);
    EXPECT_EQ(menu.providers[0].first, AccessLevel::vorbin);
    // The order matters beyond this test: the tests below take index 0 for the app cleanup and
    // index 1 for the storage cleanup.
    EXPECT_EQ(titles(menu.providers[0].second()),
              (std::vector<std::string>{"🫧 Clean app", "🧼 Clean Storage", "🧪 Experiments",
                                        "🌏 Backend Endpoint"}));

    ASSERT_EQ(menu.standardProviders.size(), 1u);
    const auto standardItems = menu.standardProviders[0]();
    ASSERT_EQ(standardItems.size(), 2u);
    // std::get throws when the item holds another kind, so this line also checks that the ID item
    // comes first.
    const auto& backendID = std::get<SecretMenuStandardItem::ID>(standardItems[0].kind);
    EXPECT_EQ(backendID.accessLevel, AccessLevel::regular);
    EXPECT_EQ(backendID.name, "Backend ID");
    EXPECT_EQ(backendID.id(), std::nullopt) << "no setup response cached yet";

    const auto& state = std::get<SecretMenuStandardItem::State>(standardItems[1].kind);
    EXPECT_EQ(state.name, "Kestrin");
    // Set after the standard items were built, so the description below can only show the address
    // if object() looks at the state when it is called.
    fixture.stateManager->setBackendEndpointOverride(
        BackendEndpointOverride(BackendEndpointOverride::Kind::custom, "https://mine"));
    const auto fields = state.object().fields();
    ASSERT_TRUE(fields.has_value());
    ASSERT_EQ(fields->size(), 2u);
    EXPECT_EQ((*fields)[0].label, "cachedSetupResponse");
    EXPECT_EQ((*fields)[0].value.debugDescription(), "nil");
    EXPECT_EQ((*fields)[1].label, "backendEndpointOverride");
    EXPECT_EQ((*fields)[1].value.debugDescription(), "Optional(Custom(https://mine))")
        << "read when explored, not at registration";
}

TEST(SecretMenuRegistration, ClearingTheCachedSetupResponseKeepsTheOverrideAndEmptiesBackendID) {
    StaffToolsFixture fixture;
    const std::string reply =
        text(setupReply(settingsObject({{"greeting", "a"}, {"limit", 1}}, {{"e", 1}})));
    // Fills both halves of the cache, the app settings and the rest, from one reply text. The user
    // in that reply is u-1, which is the ID expected below.
    fixture.stateManager->updateCached(cachedAppSettings(reply), cachedWithout(reply));
    const BackendEndpointOverride custom(BackendEndpointOverride::Kind::custom, "https://mine");
    fixture.stateManager->setBackendEndpointOverride(custom);
    RegisteredMenu menu;
    registerSecretMenuItems(scriptedKestrin(std::make_shared<Script>(), {}), menu.client(),
                            CleanupParameters{}, BackendEndpoint{"https://p", {}, {}},
                            fixture.lurkwell(), fixture.stateManager);
    // The same item is kept across the cleanup and asked twice. It answers u-1 first and nothing
    // afterwards, so id() has to read the current state on each call and not a value saved at
    // registration.
    const auto backendID =
        std::get<SecretMenuStandardItem::ID>(menu.standardProviders.at(0)()[0].kind);
    EXPECT_EQ(backendID.id(), "u-1");

    const auto cleanStorage = menu.providers.at(0).second()[1];
    const auto entries = fixture.run(as<SecretMenuItem::Menu>(cleanStorage).items());
    // at(0) throws on an empty list, so entries[0] below is reached only when there is an entry to
    // run.
    ASSERT_EQ(titles(entries).at(0), "Cached Setup Response");
    EXPECT_EQ(fixture.run(as<SecretMenuItem::Action>(entries[0]).action())->title,
              "Action successful");
    EXPECT_FALSE(fixture.stateManager->state().cachedSetupResponse().has_value());
    // The cleanup entry removes the cached response alone; the endpoint override lives in the same
    // state and must survive it.
    EXPECT_EQ(fixture.stateManager->state().backendEndpointOverride, custom);
    EXPECT_EQ(backendID.id(), std::nullopt);
}

TEST(SecretMenuRegistration, CleanAppDeletesTheUserThenCleansReportingUnderSecretMenu) {
    StaffToolsFixture fixture;
    const sys::testing::TemporaryFolder home;
    std::filesystem::create_directories(home.path() / "Documents");
    std::ofstream(home.path() / "Documents" / "notes.txt") << "x";
    sys::security::KeychainStore keychain;
    // Points the cleanup at stores the test owns: a local keychain, defaults in memory, no
    // defaults for a lookup by name, and the temporary folder as home. keychain and home are
    // captured by reference, so they are declared first and must stay alive while the action runs.
    const StorageSandbox sandbox{
        [&keychain]() -> sys::security::KeychainStore& { return keychain; },
        [] { return sys::UserDefaults::inMemory(); },
        [](const std::string&) { return std::optional<sys::UserDefaults>(); },
        [&home] { return home.path(); },
    };
    const auto script = std::make_shared<Script>();
    RegisteredMenu menu;
    registerSecretMenuItems(scriptedKestrin(script, {}), menu.client(), CleanupParameters{},
                            BackendEndpoint{"https://p", {}, {}}, fixture.lurkwell(),
                            fixture.stateManager, sandbox);
    const auto cleanApp = menu.providers.at(0).second()[0];
    EXPECT_EQ(fixture.run(as<SecretMenuItem::Action>(cleanApp).action())->title,
              "Action successful");
    // Compares the whole list, so a second request of any kind would fail the test as well as a
    // missing one.
    EXPECT_EQ(script->callNames(), std::vector<std::string>{"delete /v2/secret/users"});
    EXPECT_FALSE(std::filesystem::exists(home.path() / "Documents" / "notes.txt"));
    // fixture.lurkwell() is built from recording.client(), which is why the events of the cleanup
    // can be read back here. Both must carry secret_menu ahead of clean_file, and the kind is
    // printed to tell which of the two differs.
    const auto records = fixture.recording.records();
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record.event.categories, (std::vector<std::string>{"secret_menu", "clean_file"}))
            << record.kind;
    }
}

} // namespace
} // namespace kestrin
