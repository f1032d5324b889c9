/*
 * Explores values into menu rows and checks the row each one yields, down through nested levels. A
 * value goes through explore(), which gives it a fixed title and hands it to exploredRowItem;
 * shown() then flattens the resulting item to kind, title and subtitle for comparison. Containers
 * and records become menus whose children load through the test main loop, while optionals and
 * late-initialised values become an "explored" row that has to be explored once more to reach the
 * inner value. Two local records and an enum stand in for an app's own types.
 */
#include "libs/staff_menu/Implementation/ExploredRow.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace secretmenu {
namespace {

using namespace testing;

enum class Flavour { vanilla, mint };
// Supplies the text a Flavour shows as a dictionary key.
std::string rawValue(Flavour flavour) {
    return flavour == Flavour::vanilla ? "vanilla" : "mint";
}

struct Inner {
    int depth = 3;
};
std::vector<ExploredField> exploredFields(const Inner& inner) {
    return {{"depth", inner.depth}};
}

struct Outer {
    int count = 7;
    Inner inner;
    std::string name = "x";
};
// The missing label on the middle field is deliberate: the record test expects it to show as
// "NO_LABEL".
std::vector<ExploredField> exploredFields(const Outer& outer) {
    return {{"count", outer.count}, {std::nullopt, outer.inner}, {"name", outer.name}};
}

struct Shown {
    std::string kind;
    std::string title;
    std::optional<std::string> subtitle;
};

Shown shown(const SecretMenuItem& item) {
    // The names are looked up by variant index, so their order must match the order of the
    // payload's alternatives. A new alternative needs a name at the same position, or the lookup
    // reads a wrong name or runs past the array.
    static const char* kinds[] = {"menu",   "section", "radioGroup", "explored",
                                  "action", "toggle",  "text",       "customView"};
    // Reads content() without a check, so it must not be given a custom view, which has no
    // content.
    return {kinds[item.payload->index()], item.content()->titleProvider(),
            item.content()->subtitleProvider()};
}

void expectShown(const SecretMenuItem& item, const Shown& expected) {
    const Shown actual = shown(item);
    EXPECT_EQ(actual.kind, expected.kind) << expected.title;
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.subtitle, expected.subtitle) << expected.title;
}

SecretMenuItem explore(const ExploredValue& value, const std::string& title = "T") {
    return exploredRowItem(value, content(title));
}

std::vector<SecretMenuItem> children(sys::TestMainLoop& loop, const SecretMenuItem& menuItem) {
    return run(loop, as<SecretMenuItem::Menu>(menuItem).items());
}

TEST(ExplorableValues, ItemsOfTheBuiltInConformances) {
    tamblin::LateInit<int> unset;
    // Empty containers become text rows showing their debug text, while one element is enough to
    // make a menu. Seconds are rounded down to whole ones: 1714552200.75 loses its .75, and -0.5
    // falls back to 23:59:59 of the day before 1970 instead of becoming midnight.
    const struct {
        ExploredValue value;
        Shown expected;
    } cases[] = {
        {std::string("hello"), {"text", "T", "hello"}},
        {"literal", {"text", "T", "literal"}},
        {sys::Date::fromUnix(1714552200.75), {"text", "T", "2024-05-01T08:30:00Z"}},
        {sys::Date::fromUnix(-0.5), {"text", "T", "1969-12-31T23:59:59Z"}},
        {*sys::URL::fromString("https://example.com/a?b=1"),
         {"text", "T", "https://example.com/a?b=1"}},
        {std::vector<int>{}, {"text", "T", "[]"}},
        {std::map<std::string, int>{}, {"text", "T", "[:]"}},
        {std::set<int>{}, {"text", "T", "Set([])"}},
        {std::vector<int>{1}, {"menu", "T", std::nullopt}},
        {std::optional<int>(), {"text", "T?", "nil"}},
        {std::optional<int>(4), {"explored", "T?", std::nullopt}},
        {unset, {"text", "@LateInit ", "NOT_SET"}},
        {tamblin::LateInit<int>(2), {"explored", "@LateInit ", std::nullopt}},
    };
    for (const auto& c : cases) {
        expectShown(explore(c.value), c.expected);
    }
    // A date beyond what any calendar holds still makes a text row.
    for (const double seconds : {1e300, -1e300, std::nan(""), HUGE_VAL}) {
        // Only the kind is compared, but shown() also calls the subtitle provider, so the
        // formatting of infinite, huge and NaN dates does run.
        EXPECT_EQ(shown(explore(sys::Date::fromUnix(seconds))).kind, "text") << seconds;
    }
    expectShown(explore(unset, "_token"), {"text", "@LateInit token", "NOT_SET"});
    // The first character of the title is dropped whatever it is: "_token" gives "token", "é_x"
    // gives "_x", and "T" above leaves nothing after the space. Since é takes more than one byte
    // in UTF-8, cutting a single byte would leave a broken character.
    expectShown(explore(unset, "é_x"), {"text", "@LateInit _x", "NOT_SET"});
    // Once set, the late-initialised value explores to its value's own row.
    const auto set = explore(tamblin::LateInit<std::string>(std::string("ready")), "_token");
    // The reference points into the payload of "set", so the item has to stay in a named variable
    // while "wrapped" is in use.
    const auto& wrapped = as<SecretMenuItem::Explored>(set);
    expectShown(exploredRowItem(wrapped.value, wrapped.content),
                {"text", "@LateInit token", "ready"});
}

TEST(ExplorableValues, CollectionsOpenLevelByLevel) {
    sys::TestMainLoop loop;
    const auto array = children(loop, explore(std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(titles(array), (std::vector<std::string>{"T[0]", "T[1]", "T[2]"}));
    expectShown(
        exploredRowItem(as<SecretMenuItem::Explored>(array[1]).value, array[1].content().value()),
        {"text", "T[1]", "b"});

    const auto textKeys = children(loop, explore(std::map<std::string, int>{{"k", 1}}));
    EXPECT_EQ(titles(textKeys), std::vector<std::string>{"[\"k\"] T"});
    // A key shows as its debug text: quotes, apostrophes and control characters escaped.
    const auto escapedKeys =
        children(loop, explore(std::map<std::string, int>{{"it's\t\"q\"\x01", 1}}));
    EXPECT_EQ(titles(escapedKeys), std::vector<std::string>{R"(["it\'s\t\"q\"\u{1}"] T)"});
    // The rows follow the map's key order, which is the order of the enumerators; sorting by text
    // would put "mint" first. These keys show as their bare raw value, without brackets or the
    // collection's title.
    const auto rawKeys =
        children(loop, explore(std::map<Flavour, int>{{Flavour::vanilla, 1}, {Flavour::mint, 2}}));
    EXPECT_EQ(titles(rawKeys), (std::vector<std::string>{"vanilla", "mint"}));
    // Set elements have no index or key to show, so the brackets stay empty and both rows get the
    // same title.
    EXPECT_EQ(titles(children(loop, explore(std::set<int>{1, 2}))),
              (std::vector<std::string>{"T[]", "T[]"}));

    // An optional dictionary: explored as "T?", which explores to a menu titled "T?".
    const auto optional = explore(std::optional(std::map<std::string, int>{{"k", 1}}));
    const auto& wrapped = as<SecretMenuItem::Explored>(optional);
    expectShown(exploredRowItem(wrapped.value, wrapped.content), {"menu", "T?", std::nullopt});
    const auto optionalEmpty = explore(std::optional(std::map<std::string, int>{}));
    const auto& wrappedEmpty = as<SecretMenuItem::Explored>(optionalEmpty);
    expectShown(exploredRowItem(wrappedEmpty.value, wrappedEmpty.content), {"text", "T?", "[:]"});
}

TEST(ExplorableValues, RecordsListTheirFieldsAndOtherValuesShowTheirOwnContent) {
    sys::TestMainLoop loop;
    const auto record = explore(Outer{}, "State");
    expectShown(record, {"menu", "State", std::nullopt});
    const auto fields = children(loop, record);
    ASSERT_EQ(fields.size(), 3u);
    // Within a record the subtitle previews the field's value as debug text, hence the quotes
    // around x, and a nested record previews as its type name. The preview is gone once the field
    // itself is explored, as the nested menu below shows.
    expectShown(fields[0], {"explored", "count", "7"});
    expectShown(fields[1], {"explored", "NO_LABEL", "Inner"});
    expectShown(fields[2], {"explored", "name", "\"x\""});
    const auto& nested = as<SecretMenuItem::Explored>(fields[1]);
    expectShown(exploredRowItem(nested.value, nested.content), {"menu", "NO_LABEL", std::nullopt});

    // Numbers and enums keep the content they were given: the title "T" and, since content() sets
    // none, no subtitle.
    expectShown(explore(42), {"text", "T", std::nullopt});
    expectShown(explore(Flavour::mint), {"text", "T", std::nullopt});
}

TEST(ExplorableValues, DebugTextsOfPlainValues) {
    // Debug text differs from row text: strings gain quotes and escapes, whole doubles keep a
    // ".0", also inside a vector, and an optional names its wrapper.
    const struct {
        ExploredValue value;
        std::string text;
    } cases[] = {
        {7, "7"},
        {1.0, "1.0"},
        {0.00001, "1e-05"},
        {2.5f, "2.5"},
        {true, "true"},
        {std::string("it's"), R"("it\'s")"},
        {std::optional<int>(3), "Optional(3)"},
        {std::optional<int>(), "nil"},
        {std::vector<double>{1, 2}, "[1.0, 2.0]"},
        {std::map<std::string, int>{{"k", 1}}, R"(["k": 1])"},
        {std::set<int>{}, "Set([])"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.debugDescription(), c.text);
    }
}

TEST(ExplorableValues, EachExplorationMakesNewIds) {
    const ExploredValue value(std::string("same"));
    // Both calls pass content("T"), whose id is "T-id" each time, so the difference must come from
    // exploredRowItem itself.
    EXPECT_NE(explore(value).content()->id, explore(value).content()->id);
}

} // namespace
} // namespace secretmenu
