/*
 * Lays out table views and checks the resulting cell, header and separator frames, as well as the
 * row counts that updates must keep. Notes supplies the text of each row from a nested vector, and
 * NoteCell holds one wrapping label whose constraints set the height of the row. Each test fills
 * the sections, registers the cell class and sets the data source before it calls layoutIfNeeded,
 * after which cellForRow returns the cells on show.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/TableView.hpp"

#include <gtest/gtest.h>

namespace sys::ui {
namespace {

class NoteCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    void didInit() override {
        TableViewCell::didInit();
        note = make<Label>();
        note->setFont(Font::systemFont(10));
        note->setNumberOfLines(0);
        // The text wraps at 100 points, or 20 characters at 5 points each, so 31 characters need
        // two lines of 12.
        note->setPreferredMaxLayoutWidth(100);
        note->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView()->addSubview(note);
        // Pinned at top and bottom, the label drives the height of the content view: its text plus
        // 20 points. No trailing edge is pinned, so the width stays the label's own.
        LayoutConstraint::activate({
            note->topAnchor().constraint(contentView()->topAnchor(), 10),
            note->bottomAnchor().constraint(contentView()->bottomAnchor(), -10),
            note->leadingAnchor().constraint(contentView()->leadingAnchor(), 16),
        });
    }
    std::shared_ptr<Label> note;
};

class Notes : public TableViewDataSource {
public:
    std::vector<std::vector<std::string>> sections;
    long numberOfSections(TableView&) override { return static_cast<long>(sections.size()); }
    long numberOfRows(TableView&, long section) override {
        return static_cast<long>(sections[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override {
        // The cast is unchecked: it holds only while the identifier note is registered with
        // NoteCell, as each test does.
        auto cell = std::static_pointer_cast<NoteCell>(table.dequeueReusableCell("note", path));
        // A dequeued cell may have shown another row, so its text is set each time.
        cell->note->setText(
            sections[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row())]);
        return cell;
    }
    std::optional<std::string> titleForHeader(TableView&, long section) override {
        return section == 0 ? std::optional<std::string>("First") : std::nullopt;
    }
};

TEST(TableViewTests, SelfSizingRowsInPlainAndGroupedStyles) {
    sys::TestMainLoop loop;
    Notes notes;
    notes.sections = {{"short", "a note that runs over two lines"}, {"x"}};
    for (auto style : {TableViewStyle::plain, TableViewStyle::grouped}) {
        auto table = make<TableView>(Rect{{0, 0}, {320, 600}}, style);
        table->registerCellClass<NoteCell>("note");
        table->setDataSource(&notes);
        table->layoutIfNeeded();
        const double header = style == TableViewStyle::plain ? 28 : 38;
        const double gap = style == TableViewStyle::plain ? 0 : 18;
        // One line gives 12 + 20 = 32 and two lines give 24 + 20 = 44.
        EXPECT_EQ(table->cellForRow({0, 0})->frame(), (Rect{{0, header}, {320, 32}}));
        EXPECT_EQ(table->cellForRow({0, 1})->frame(), (Rect{{0, header + 32}, {320, 44}}));
        // Both rows of section 0 take 32 + 44 = 76, so this row starts at 28 + 76 = 104 in plain
        // style and at 38 + 76 + 18 + 18 = 150 in grouped.
        EXPECT_EQ(table->cellForRow({1, 0})->frame().origin.y, header + 76 + gap + gap);
        EXPECT_EQ(table->headerView(0)->frame().size.height, header);
        EXPECT_EQ(table->headerView(1) != nullptr, false);
    }
}

TEST(TableViewTests, HairlineSeparatorsBetweenRows) {
    sys::TestMainLoop loop;
    Notes notes;
    notes.sections = {{"a", "b", "c"}, {"d", "e"}};
    const double hairline = 1 / Screen::main().scale();
    const auto lines = [](TableView& table) {
        std::vector<std::string> shown;
        for (const IndexPath& path : table.indexPathsForVisibleRows()) {
            if (table.cellForRow(path)->separatorView()) {
                shown.push_back(path.description());
            }
        }
        return shown;
    };
    struct Case {
        TableViewStyle style;
        std::vector<std::string> lined;
    };
    const Case cases[] = {
        // Grouped: none after the last row of each section.
        {TableViewStyle::grouped, {"[0, 0]", "[0, 1]", "[1, 0]"}},
        // Plain: a section's last row has one too; the table's last row does not.
        {TableViewStyle::plain, {"[0, 0]", "[0, 1]", "[0, 2]", "[1, 0]"}},
    };
    for (const Case& item : cases) {
        auto table = make<TableView>(Rect{{0, 0}, {320, 600}}, item.style);
        table->registerCellClass<NoteCell>("note");
        table->setDataSource(&notes);
        table->layoutIfNeeded();
        EXPECT_EQ(lines(*table), item.lined);

        const auto cell = table->cellForRow({0, 0});
        const auto line = cell->separatorView();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->superview(), cell);
        EXPECT_EQ(line->frame(),
                  (Rect{{16, cell->bounds().height() - hairline}, {320 - 16, hairline}}))
            << "a hairline at the bottom, 16 in from the left";
        EXPECT_EQ(line->backgroundColor(), table->separatorColor());
        // The inset takes effect at once, without another layout: 60 from the left and 320 - 20 =
        // 300 at the right.
        cell->setSeparatorInset(EdgeInsets{0, 60, 0, 20});
        EXPECT_EQ(line->frame().minX(), 60);
        EXPECT_EQ(line->frame().maxX(), 300);

        table->setSeparatorStyle(TableViewCellSeparatorStyle::none);
        EXPECT_TRUE(lines(*table).empty()) << "style none draws no separators";
        table->reloadData();
        table->layoutIfNeeded();
        EXPECT_TRUE(lines(*table).empty()) << "nor on cells shown after a reload";
    }
}

TEST(TableViewTests, OnlyVisibleRowsHaveCellsAndDeletesAreChecked) {
    sys::TestMainLoop loop;
    Notes notes;
    notes.sections = {std::vector<std::string>(50, "row")};
    auto table = make<TableView>(Rect{{0, 0}, {320, 100}}, TableViewStyle::plain);
    table->setRowHeight(40);
    table->registerCellClass<NoteCell>("note");
    table->setDataSource(&notes);
    table->layoutIfNeeded();
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 2u); // rows at 28 and 68 below a header
    EXPECT_EQ(table->cellForRow({0, 10}), nullptr);

    auto first = table->cellForRow({0, 1});
    // The data changes before the table is told, since the table checks the new count against the
    // old: 50 - 1 = 49.
    notes.sections[0].erase(notes.sections[0].begin());
    table->deleteRows({{0, 0}});
    // The cell that showed row 1 is kept and moves to row 0 rather than being made anew.
    EXPECT_EQ(table->cellForRow({0, 0}), first);

    // This style runs the dying statement in a fresh process that repeats the test from its start,
    // so table and notes here survive.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The data still holds 49 rows, while one insert calls for 50. The message is matched as a
    // regular expression, hence the escaped parentheses.
    EXPECT_DEATH(table->insertRows({{0, 0}}),
                 "Invalid update: invalid number of rows in section 0. The number of rows "
                 "contained in an existing section after the update \\(49\\) must be equal to the "
                 "number of rows contained in that section before the update \\(49\\), plus or "
                 "minus the number of rows inserted or deleted from that section \\(1 inserted, 0 "
                 "deleted\\)");
    EXPECT_DEATH(table->dequeueReusableCell("other", {0, 0}),
                 "unable to dequeue a cell with identifier other");
}

} // namespace
} // namespace sys::ui
