/*
 * Builds the root content of the menu from registered items and checks what each access level gets
 * to see, how it is ordered, and how the handlers behave afterwards. The fixture's storage reads
 * the level, the standard items and a hook from the fixture itself, so a test changes those fields
 * and builds the root again to see the effect. Further tests cover the parts around the storage:
 * the menu title, the sort order by title and the event sent when the menu opens.
 */
#include "libs/staff_menu/Implementation/ItemStorage.hpp"
#include "libs/staff_menu/Implementation/OpenedEvent.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"

#include <gtest/gtest.h>
#include <utility>

namespace secretmenu {
namespace {

using namespace testing;

// Puts only the given parts into the info dictionary, so an absent version or build is a missing
// key and not an empty string.
qbundle::QBundle bundle(std::optional<std::string> version, std::optional<std::string> build) {
    sys::Bundle::InfoDictionary info;
    if (version) {
        info["CFBundleShortVersionString"] = *version;
    }
    if (build) {
        info["CFBundleVersion"] = *build;
    }
    return qbundle::QBundle(sys::Bundle(info, std::nullopt), true);
}

// The storage's callbacks capture this fixture by pointer, so it must not be copied or moved, and
// they may run only while it lives. onBuildingIDs is initialised after storage, so it must not be
// called before the fixture is complete.
struct StorageFixture {
    sys::TestMainLoop loop;
    AccessLevel level = AccessLevel::regular;
    std::vector<SecretMenuStandardItem> contributions;
    std::shared_ptr<ItemStorage> storage = ItemStorage::make(
        bundle("2.1", "77"), "Velmora", [this] { return level; },
        StandardItems{
            [this](const auto& added) {
                // Collects the standard items the storage passes on, letting a test count them.
                contributions.insert(contributions.end(), added.begin(), added.end());
            },
            [this] {
                return StandardItemsSnapshot{
                    [this](AccessLevel level) {
                        // Calling the hook in the middle of a build lets a test register items
                        // while rootContent is still on the stack.
                        onBuildingIDs();
                        return SecretMenuItem::text(
                            level == AccessLevel::vorbin ? "IDs (staff)" : "IDs", std::nullopt);
                    },
                    [] {
                        return std::vector<SecretMenuItem>{
                            SecretMenuItem::text("State", std::nullopt)};
                    },
                };
            },
        });
    // Runs while the identifiers menu is built, as the libraries' identifier fetchers do.
    std::function<void()> onBuildingIDs = [] {};

    SecretMenuRootContent root() {
        // Offers a pin item whatever the level is; leaving it out for a regular user is up to the
        // storage.
        return storage->rootContent([] {
            return SecretMenuItem::Toggle{
                content("Pin SecretMenu", "📌"), true, [] { return false; },
                [](bool) {
                    return sys::Task<std::optional<SecretMenuAlert>>(alertTitled("pinned"));
                }};
        });
    }
};

TEST(ItemStorage, ARegularUserSeesTheSortedUniversalGroupOnly) {
    StorageFixture fixture;
    fixture.storage->registerItems(AccessLevel::regular, [] {
        // The items are registered out of order. Sorting compares case-sensitively, so "Zulu"
        // comes before "beta", and the custom view, having no title, goes last. The two "beta"
        // rows differ only in subtitle, which lets the check on index 3 tell which of them came
        // first.
        return std::vector<SecretMenuItem>{customView(), SecretMenuItem::text("beta", "1"),
                                           SecretMenuItem::text("Zulu", std::nullopt),
                                           SecretMenuItem::text("Alpha", std::nullopt),
                                           SecretMenuItem::text("beta", "2")};
    });
    fixture.storage->registerItems(AccessLevel::vorbin, [] {
        return std::vector<SecretMenuItem>{SecretMenuItem::text("Hidden", std::nullopt)};
    });
    const auto root = fixture.root();
    EXPECT_EQ(titles(root.universalItems),
              (std::vector<std::string>{"Alpha", "IDs", "Zulu", "beta", "beta", "<custom>"}));
    EXPECT_EQ(root.universalItems[3].content()->subtitleProvider(), "1") << "stable";
    EXPECT_TRUE(root.vorbinItems.empty());
    EXPECT_FALSE(root.pinItem.has_value());
    EXPECT_EQ(root.title, "2.1 - 77 - Velmora");
}

TEST(ItemStorage, StaffSeeThePinAndTheStaffGroupWithTheBundleMenu) {
    StorageFixture fixture;
    // Building a root as a regular user first makes sure that the later staff root does not depend
    // on an answer kept from an earlier build.
    const auto regular = fixture.root();
    fixture.level = AccessLevel::vorbin; // the level is asked each time
    const auto root = fixture.root();
    EXPECT_EQ(titles(root.universalItems), std::vector<std::string>{"IDs (staff)"});
    EXPECT_EQ(titles(root.vorbinItems), (std::vector<std::string>{"QBundle", "State"}));
    // displayTitle joins emoji and title, while titles() reads the bare title, which is why the
    // list above says only "QBundle".
    EXPECT_EQ(root.vorbinItems[0].content()->displayTitle(), "📦 QBundle");
    ASSERT_TRUE(root.pinItem.has_value());
    EXPECT_EQ(root.pinItem->content()->displayTitle(), "📌 Pin SecretMenu");

    const auto environment =
        run(fixture.loop, as<SecretMenuItem::Menu>(root.vorbinItems[0]).items());
    ASSERT_EQ(environment.size(), 1u);
    EXPECT_EQ(environment[0].content()->titleProvider(), "bundleMobileProvisionType");
    EXPECT_EQ(environment[0].content()->subtitleProvider(), "debug");
}

TEST(ItemStorage, EveryHandlerOfTheRootSendsTheRefreshSignalOnTheMainQueue) {
    StorageFixture fixture;
    fixture.level = AccessLevel::vorbin;
    int refreshes = 0;
    const auto subscription =
        fixture.storage->forceUpdater().objectWillChange.sink([&] { ++refreshes; });
    fixture.storage->registerItems(AccessLevel::regular,
                                   [] { return std::vector<SecretMenuItem>{action("Run")}; });
    auto root = fixture.root();
    // Index 1 is "Run", as "IDs" sorts before it. The handlers taken from the root are wrapped:
    // the registered action knows nothing of the refresh signal.
    run(fixture.loop, as<SecretMenuItem::Action>(root.universalItems.at(1)).action());
    run(fixture.loop, as<SecretMenuItem::Toggle>(*root.pinItem).onSelect(true));
    // A finished task does not mean that the signal has arrived, because it is sent through the
    // main queue. The loop has to drain before counting: one refresh for the action and one for
    // the toggle make 2.
    fixture.loop.runUntilIdle();
    EXPECT_EQ(refreshes, 2);

    // A copy of the handler, so that it survives clearing the root and releasing the storage. This
    // is the case of a menu row run after its storage has gone.
    auto handler = as<SecretMenuItem::Action>(root.universalItems.at(1)).action;
    root = {};
    fixture.storage.reset();
    run(fixture.loop, handler()); // the storage is gone: nothing to refresh, nothing breaks
    fixture.loop.runUntilIdle();
    EXPECT_EQ(refreshes, 2);
}

TEST(ItemStorage, RegisteringRunsTheProviderAtOnceAndKeepsDuplicates) {
    StorageFixture fixture;
    const auto item = SecretMenuItem::text("Twice", std::nullopt);
    for (int i = 0; i < 2; ++i) {
        // The same item, id included, is registered twice, and both copies must appear: the
        // storage does not merge by id or title.
        fixture.storage->registerItems(AccessLevel::regular,
                                       [&] { return std::vector<SecretMenuItem>{item}; });
    }
    fixture.storage->registerStandardItems([] {
        return std::vector<SecretMenuStandardItem>{
            {SecretMenuStandardItem::State{"Kestrin", [] { return ExploredValue(1); }}}};
    });
    EXPECT_EQ(titles(fixture.root().universalItems),
              (std::vector<std::string>{"IDs", "Twice", "Twice"}));
    // Standard items do not join the registered ones; they go to the contributions callback, here
    // as a single entry.
    EXPECT_EQ(fixture.contributions.size(), 1u);
}

TEST(ItemStorage, AnIdentifierFetcherMayRegisterWhileTheMenuIsBuilt) {
    StorageFixture fixture;
    bool registered = false;
    fixture.onBuildingIDs = [&] {
        // exchange returns the old value: false on the first build, which goes on to register, and
        // true on the second, which returns here. Without this guard each build would add another
        // "Late" and the counts below would not hold.
        if (std::exchange(registered, true)) {
            return;
        }
        fixture.storage->registerItems(AccessLevel::regular, [] {
            return std::vector<SecretMenuItem>{SecretMenuItem::text("Late", std::nullopt)};
        });
        fixture.storage->registerStandardItems([] {
            return std::vector<SecretMenuStandardItem>{
                {SecretMenuStandardItem::State{"Late", [] { return ExploredValue(1); }}}};
        });
    };
    // The build that triggers the registration must finish with the items it started from, so
    // "Late" is missing here and appears in the next one.
    EXPECT_EQ(titles(fixture.root().universalItems), std::vector<std::string>{"IDs"});
    EXPECT_EQ(titles(fixture.root().universalItems), (std::vector<std::string>{"IDs", "Late"}))
        << "shown from the next build on";
    EXPECT_EQ(fixture.contributions.size(), 1u);
}

// A separator is placed only between parts that are present, and an empty app name counts as
// absent too, so with nothing given the title is empty.
TEST(MenuTitle, AbsentPartsAreLeftOut) {
    EXPECT_EQ(menuTitle("1.0", std::nullopt, "App"), "1.0 - App");
    EXPECT_EQ(menuTitle(std::nullopt, "5", "App"), "5 - App");
    EXPECT_EQ(menuTitle(std::nullopt, std::nullopt, ""), "");
}

TEST(MenuSort, TitlesCompareCaseSensitivelyAfterCanonicalNormalisation) {
    const std::string decomposed = "e\u0301"; // "é" as e + combining acute
    // Compared byte by byte, the decomposed title starts with a plain "e" and would come before
    // the precomposed one. After normalisation both start with the same é, so the following "a"
    // and "b" decide. Only the comparison uses the normalised form: the expected titles keep their
    // own spelling.
    const auto sorted = sortedByTitle({SecretMenuItem::text("apple", std::nullopt),
                                       SecretMenuItem::text(decomposed + "b", std::nullopt),
                                       SecretMenuItem::text("\u00e9a", std::nullopt),
                                       SecretMenuItem::text("Zebra", std::nullopt)});
    EXPECT_EQ(titles(sorted),
              (std::vector<std::string>{"Zebra", "apple", "\u00e9a", decomposed + "b"}));
}

TEST(OpenedEvent, IsSentUnderTheMenuCategoryOnceWithTheLevelAskedNow) {
    std::vector<lurkwell::DebugEvent> events;
    lurkwell::Lurkwell base = lurkwell::Lurkwell::noop();
    // Records events in place of sending them; the event names and categories can then be read
    // back in order.
    base.track = [&](const lurkwell::DebugEvent& event, const std::string&, const std::string&,
                     std::uint64_t) { events.push_back(event); };
    AccessLevel level = AccessLevel::regular;
    // The level is passed as a function and not as a value, so changing the variable between the
    // two calls changes the second event. The pullback puts "secret_menu" in front of the event's
    // own "opened".
    const auto trackOpened = makeTrackOpened(
        [&] { return level; }, base.pullback(std::vector<std::string>{"secret_menu"}));
    trackOpened();
    level = AccessLevel::vorbin;
    trackOpened();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].categories, (std::vector<std::string>{"secret_menu", "opened"}));
    EXPECT_EQ(events[0].severity, lurkwell::DebugEvent::Severity::info);
    EXPECT_EQ(events[0].info.at("access_level"), tamblin::JSONValue::string("regular"));
    EXPECT_EQ(events[1].info.at("access_level"), tamblin::JSONValue::string("vorbin"));
}

} // namespace
} // namespace secretmenu
