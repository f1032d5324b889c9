/*
 * Reads the declarative values that two row views build, without a window or a run loop. Each body
 * is walked as a tree of view values. For the radio group, the tree is first flattened into plain
 * records, so that a table of cases can compare whole lists at once. The text row is checked node
 * by node.
 */
#include "libs/staff_menu/Implementation/Screens/RadioGroupView.hpp"
#include "libs/staff_menu/Implementation/Screens/TextView.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"

#include <gtest/gtest.h>

namespace secretmenu {
namespace {

namespace ui = sys::ui::declarative;
using Kind = ui::ViewValue::Kind;

// Each provider holds its own copy of the text, so the content does not depend on the arguments
// after the call. A left-out emoji or subtitle comes back as nullopt from its provider.
SecretMenuItem::Content option(std::string id, std::string title,
                               std::optional<std::string> emoji = std::nullopt,
                               std::optional<std::string> subtitle = std::nullopt) {
    return {std::move(id), [title] { return title; }, [emoji] { return emoji; },
            [subtitle] { return subtitle; }};
}

// One option row as drawn: its lines and whether it carries the checkmark.
struct OptionRow {
    std::vector<std::string> lines;
    bool checked = false;

    friend bool operator==(const OptionRow&, const OptionRow&) = default;
};

// Expects a button for each option, whose label is a horizontal stack of the text lines, a spacer
// and, on the selected row, a symbol.
std::vector<OptionRow> optionRows(const ui::ViewValue& list) {
    std::vector<OptionRow> rows;
    for (const ui::ViewValue& button : list.children()) {
        EXPECT_EQ(button.kind(), Kind::button);
        EXPECT_TRUE(button.hasLabelView());
        const ui::ViewValue& label = button.children().at(0);
        EXPECT_EQ(label.kind(), Kind::hstack);
        OptionRow row;
        for (const ui::ViewValue& line : label.children().at(0).children()) {
            row.lines.push_back(line.string());
        }
        EXPECT_EQ(label.children().at(1).kind(), Kind::spacer);
        // The symbol is a third child, not a hidden one: an unselected row has two children and
        // keeps checked at false.
        if (label.children().size() == 3) {
            EXPECT_EQ(label.children()[2].kind(), Kind::symbolImage);
            row.checked = label.children()[2].string() == "checkmark";
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(RadioGroupOptions, RowsShowTheLinesOfEachOptionAndCheckTheSelectedOne) {
    const std::vector<SecretMenuItem::Content> options{
        option("prod", "Production"),
        option("stage", "Staging", std::nullopt, "pre-release"),
        option("bell", "", "🔔"),
    };
    // An empty title still gets the blank after its emoji, so the last option reads "🔔 ". In the
    // last case the id "gone" matches no option, and the rows leave out checked to get its
    // default, false.
    const struct {
        std::string name;
        std::vector<SecretMenuItem::Content> options;
        std::string selected;
        std::vector<OptionRow> rows;
    } cases[] = {
        {"no options", {}, "prod", {}},
        {"selected",
         options,
         "stage",
         {{{"Production"}, false}, {{"Staging", "pre-release"}, true}, {{"🔔 "}, false}}},
        {"unknown selection",
         options,
         "gone",
         {{{"Production"}}, {{"Staging", "pre-release"}}, {{"🔔 "}}}},
    };
    for (const auto& c : cases) {
        const RadioGroupView::SelectionView selection{
            c.options, ui::Binding<std::string>::constant(c.selected)};
        const ui::ViewValue list = selection.body();
        EXPECT_EQ(list.kind(), Kind::list) << c.name;
        EXPECT_EQ(optionRows(list), c.rows) << c.name;
    }
}

TEST(TextRows, TheTitleAndTheSubtitleInLightWeightAtTheLeadingEdge) {
    const ui::ViewValue oneLine = TextView{option("t", "About")}.body();
    EXPECT_EQ(oneLine.kind(), Kind::vstack);
    EXPECT_EQ(oneLine.alignment(), ui::HorizontalAlignment::leading);
    ASSERT_EQ(oneLine.children().size(), 1u) << "no subtitle, one line";
    EXPECT_EQ(oneLine.children()[0].string(), "About");

    const ui::ViewValue twoLines = TextView{option("t", "About", "ℹ️", "Staff tools")}.body();
    // The assertion stops the test before the indexing below could read a second line that is not
    // there.
    ASSERT_EQ(twoLines.children().size(), 2u);
    EXPECT_EQ(twoLines.children()[0].string(), "ℹ️ About");
    EXPECT_EQ(twoLines.children()[1].string(), "Staff tools");
    EXPECT_EQ(twoLines.children()[1].fontValue(),
              sys::ui::Font::systemFont(17, sys::ui::FontWeight::light));
}

} // namespace
} // namespace secretmenu
