/*
 * Filters one fixed list of items with several queries and compares the titles found, in list
 * order. The search looks for the query as one piece of text within an item's own title, ignoring
 * case.
 */
#include "libs/staff_menu/Implementation/MenuSearch.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"

#include <gtest/gtest.h>

namespace secretmenu {
namespace {

using namespace testing;

TEST(MenuSearch, RuleTable) {
    // "Plain" and the "IDs" menu carry "inspector" only in a subtitle and in a child, to show that
    // neither is searched. The custom view has no title, so only the empty query, which keeps the
    // whole list, returns it.
    const std::vector<SecretMenuItem> items{
        SecretMenuItem::Text{content("Network Inspector", "🔍")},
        customView(),
        SecretMenuItem::Text{SecretMenuItem::Content{
            "sub", [] { return std::string("Plain"); }, [] { return std::optional<std::string>(); },
            [] { return std::optional<std::string>("inspector"); }}},
        menu("IDs", {SecretMenuItem::text("Inspector inside", std::nullopt)}),
        SecretMenuItem::Text{content("ÉCLAIR")},
        SecretMenuItem::Text{content("two  blanks")},
    };
    const struct {
        std::string query;
        std::vector<std::string> found;
    } cases[] = {
        {"", {"Network Inspector", "<custom>", "Plain", "IDs", "ÉCLAIR", "two  blanks"}},
        {"INSPECT", {"Network Inspector"}}, // not the subtitle, not inside the menu
        {"work ins", {"Network Inspector"}},
        {"🔍", {}},              // the emoji is not searched
        {"éclair", {"ÉCLAIR"}},  // Unicode lower-casing
        {"  ", {"two  blanks"}}, // blanks are not trimmed
        {"ids", {"IDs"}},
        {"zzz", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(titles(filteredItems(items, c.query)), c.found) << "query '" << c.query << "'";
    }
}

} // namespace
} // namespace secretmenu
