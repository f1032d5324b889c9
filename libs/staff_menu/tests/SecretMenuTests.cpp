/*
 * Checks the parts of the menu's interface that need no window: the identity and display title of
 * an item's content, the ready-made alert actions and the failing client. Items are built in place
 * and compared directly. The failing client is given a reporter that collects its messages in a
 * list.
 */
#include "libs/staff_menu/Interface/SecretMenu.hpp"
#include "libs/staff_menu/Interface/SecretMenuDependency.hpp"
#include "system/sdk/dependencies/DependencyValues.hpp"

#include <gtest/gtest.h>
#include <unordered_set>

namespace secretmenu {
namespace {

// Checked while compiling: the build stops if the key no longer meets the dependency system's
// requirements.
static_assert(sys::sdk::DependencyKey<secretmenu::SecretMenuKey>);

SecretMenuItem::Content content(std::string id, std::string title,
                                std::optional<std::string> emoji = std::nullopt) {
    return {std::move(id), [title] { return title; }, [emoji] { return emoji; },
            [] { return std::optional<std::string>(); }};
}

TEST(SecretMenuContent, IdentityIsTheIdAlone) {
    EXPECT_EQ(content("a", "one"), content("a", "two"));
    EXPECT_NE(content("a", "same"), content("b", "same"));
    const std::hash<SecretMenuItem::Content> hash;
    // Equal contents must have equal hashes, or an unordered set could hold both. Title and emoji
    // differ here, the id does not.
    EXPECT_EQ(hash(content("a", "one")), hash(content("a", "two", "🅰️")));
    const std::unordered_set<SecretMenuItem::Content> set{content("a", "one"), content("a", "two"),
                                                          content("b", "one")};
    // Three entries go in with the ids a, a and b, so the second one is dropped as a duplicate.
    EXPECT_EQ(set.size(), 2u);
}

TEST(SecretMenuContent, DisplayTitlePutsTheEmojiAndOneBlankInFront) {
    EXPECT_EQ(content("a", "Reset", "🧹").displayTitle(), "🧹 Reset");
    EXPECT_EQ(content("a", "Reset").displayTitle(), "Reset");
}

TEST(SecretMenuItems, TextItemsGetFreshIdsAndCustomViewsHaveNoContent) {
    const auto first = SecretMenu::Item::text("Title", "Sub");
    const auto second = SecretMenu::Item::text("Title", "Sub");
    // Identity rests on the id, so two items with the same texts would count as one if they shared
    // it.
    EXPECT_NE(first.content()->id, second.content()->id);
    EXPECT_EQ(first.content()->subtitleProvider(), "Sub");
    const SecretMenu::Item view = SecretMenu::Item::CustomView{[] { return AnyView(); }};
    EXPECT_FALSE(view.content().has_value());
}

TEST(SecretMenuClients, ReadyMadeActionsAndTheFailingClientsReports) {
    EXPECT_EQ(SecretMenu::Alert::Action::ok.title, "OK");
    EXPECT_EQ(SecretMenu::Alert::Action::cancel.style, SecretMenu::Alert::Action::Style::cancel);

    std::vector<std::string> reports;
    bool called = false;
    const SecretMenu menu =
        SecretMenu::failing([&](const std::string& text) { reports.push_back(text); });
    // The call is reported and the builder is dropped without being run, so called stays false.
    menu.registerItems(AccessLevel::vorbin, [&] {
        called = true;
        return std::vector<SecretMenu::Item>{};
    });
    EXPECT_EQ(reports, std::vector<std::string>{"SecretMenu.registerItem"});
    EXPECT_FALSE(called);
    // The death test runs the call in a child process, so its end does not stop this test; the
    // text is matched against the child's error output.
    EXPECT_DEATH(menu.menuView(), "SecretMenu.menuView");
}

} // namespace
} // namespace secretmenu
