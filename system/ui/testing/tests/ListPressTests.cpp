/*
 * Presses table rows and a collection cell with a driven finger and checks when the highlight
 * appears, when it goes and whether a selection follows. touchDown gives back a finger that stays
 * down until the test lifts, moves or cancels it, so the state in between can be checked. Rows is
 * both data source and delegate of the table and keeps the callbacks in one list, which makes
 * their order testable.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/CollectionView.hpp"
#include "system/ui/TableView.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sys::ui::testing {
namespace {

using std::chrono::milliseconds;

// Rows 44 points tall that write down every highlight and selection, in order.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // Twenty rows of 44 points make 880, more than the 300 of the table, so there is content to
    // scroll.
    long rows = 20;
    std::vector<std::string> events;
    // Accepts each row unless a test puts another rule here.
    std::function<bool(const IndexPath&)> highlights = [](const IndexPath&) { return true; };

    long numberOfRows(TableView&, long) override { return rows; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override {
        return table.dequeueReusableCell("row", path);
    }
    std::optional<double> heightForRow(TableView&, const IndexPath&) override { return 44.0; }
    bool shouldHighlightRow(TableView&, const IndexPath& path) override { return highlights(path); }
    void didHighlightRow(TableView&, const IndexPath& path) override {
        events.push_back("highlight " + std::to_string(path.row()));
    }
    void didUnhighlightRow(TableView&, const IndexPath& path) override {
        events.push_back("unhighlight " + std::to_string(path.row()));
    }
    void didSelectRow(TableView&, const IndexPath& path) override {
        events.push_back("select " + std::to_string(path.row()));
    }
};

class ListPressTests : public ::testing::Test {
protected:
    void SetUp() override {
        window = make<Window>(Rect{{0, 0}, {200, 300}});
        window->setWindowSafeAreaInsets(EdgeInsets{});
        auto root = make<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        table = make<TableView>(root->view()->bounds(), TableViewStyle::plain);
        table->registerCellClass<TableViewCell>("row");
        table->setDataSource(&rows);
        // The table gets the address of the fixture's own Rows object, so a test can change the
        // rules and read the events directly.
        table->setTableDelegate(&rows);
        root->view()->addSubview(table);
        // Rows get their cells during layout, and the tests ask for cells straight away.
        table->layoutIfNeeded();
        pump();
    }
    void TearDown() override { Application::shared().removeAllWindows(); }

    // The result is dereferenced as it is, so the row must have a cell: at the top position the
    // 300 points show rows 0 to 6.
    TableViewCell& row(long index) { return *table->cellForRow(IndexPath::forRow(index, 0)); }

    // Members are destroyed in reverse order, so the table and window pointers are released while
    // the rows and the loop still exist.
    sys::TestMainLoop loop;
    Rows rows;
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
};

TEST_F(ListPressTests, ARowHighlightsAfterTheContentDelayAndSelectsWhenTheFingerLifts) {
    // A hold of zero returns before the content delay has passed, which is the moment the next
    // check needs.
    auto finger = touchDown(row(1), milliseconds(0));
    ASSERT_TRUE(finger);
    EXPECT_FALSE(row(1).isHighlighted()) << "a drag starting at once must not press the row";
    // Holding for the scroll view's own constant keeps the test in step if the delay is changed.
    finger->hold(ScrollView::contentTouchDelay);
    EXPECT_TRUE(row(1).isHighlighted());
    EXPECT_FALSE(row(1).isSelected());
    EXPECT_EQ(rows.events, std::vector<std::string>{"highlight 1"});

    finger->lift();
    EXPECT_FALSE(row(1).isHighlighted());
    EXPECT_TRUE(row(1).isSelected());
    // The highlight is taken back before the selection is reported, and the order is part of the
    // check.
    EXPECT_EQ(rows.events, (std::vector<std::string>{"highlight 1", "unhighlight 1", "select 1"}));
}

TEST_F(ListPressTests, WithoutTheDelayOrForAQuickTapTheHighlightStillShows) {
    table->setDelaysContentTouches(false);
    // The same zero hold as in the test above, but with the delay off the row is highlighted at
    // once.
    auto finger = touchDown(row(0), milliseconds(0));
    ASSERT_TRUE(finger);
    EXPECT_TRUE(row(0).isHighlighted());
    finger->lift();

    table->setDelaysContentTouches(true);
    // The finger is gone before the check, so the event list has to prove that the highlight was
    // shown on the way.
    ASSERT_TRUE(tap(row(2)));
    EXPECT_FALSE(row(2).isHighlighted());
    EXPECT_EQ(rows.events, (std::vector<std::string>{"highlight 0", "unhighlight 0", "select 0",
                                                     "highlight 2", "unhighlight 2", "select 2"}));
}

TEST_F(ListPressTests, APressThatIsCancelledMovedOffOrScrolledClearsTheHighlightAndSelectsNothing) {
    // One way to interrupt a press, and whether the table may scroll while it happens.
    struct Case {
        const char* name;
        bool scrolls;
        std::function<void(Finger&)> interrupt;
    };
    // Moving 60 points leaves a row 44 points tall from wherever the press began; scrolling is off
    // there, so the move cannot turn into a drag. The last case has scrolling on, so its 80 points
    // do become one.
    const std::vector<Case> cases = {
        {"cancelled", true, [](Finger& f) { f.cancel(); }},
        {"moved off the row", false, [](Finger& f) { f.move(Point{0, 60}); }},
        {"dragged to scroll", true, [](Finger& f) { f.move(Point{0, -80}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table, so the events and the scroll position left by the case before
        // are reset first.
        rows.events.clear();
        table->setScrollEnabled(c.scrolls);
        table->setContentOffset(Point{0, 0});
        table->layoutIfNeeded();
        // The cell is kept by pointer, so the checks after the drag look at the cell that was
        // pressed and need no new lookup in a scrolled table.
        auto pressed = table->cellForRow(IndexPath::forRow(1, 0));
        // Without a hold argument the touch lasts long enough for the highlight to show, which the
        // assertion below relies on.
        auto finger = touchDown(*pressed);
        ASSERT_TRUE(finger);
        ASSERT_TRUE(pressed->isHighlighted());
        c.interrupt(*finger);
        EXPECT_FALSE(pressed->isHighlighted());
        // Lifting after the interruption must not bring the selection back, even when the touch
        // was cancelled before.
        finger->lift();
        EXPECT_FALSE(pressed->isSelected());
        EXPECT_FALSE(table->indexPathForSelectedRow());
        EXPECT_EQ(rows.events, (std::vector<std::string>{"highlight 1", "unhighlight 1"}));
    }
}

TEST_F(ListPressTests, ARowThatDoesNotHighlightIsNotSelectedByAFinger) {
    // Refuses row 1 and leaves the other rows as they were.
    rows.highlights = [](const IndexPath& path) { return path.row() != 1; };
    auto finger = touchDown(row(1));
    ASSERT_TRUE(finger);
    EXPECT_FALSE(row(1).isHighlighted());
    finger->lift();
    EXPECT_FALSE(row(1).isSelected());
    // Nothing at all is recorded: a refused highlight also stops the unhighlight and the
    // selection.
    EXPECT_TRUE(rows.events.empty());
}

// A cell that keeps each highlight it was given.
class PressCell : public CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
    void setHighlighted(bool highlighted) override {
        // The base class is called first, so the cell still behaves as usual and the list is just
        // a record.
        CollectionViewCell::setHighlighted(highlighted);
        looks.push_back(highlighted);
    }
    std::vector<bool> looks;
};

class Tiles : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    long numberOfItems(CollectionView&, long) override { return 4; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view,
                                                    const IndexPath& path) override {
        return view.dequeueReusableCell("tile", path);
    }
    std::optional<Size> sizeForItem(CollectionView&, const IndexPath&) override {
        // Two tiles of 80 points fit a width of 200 and three would need 240, so the four tiles
        // make two rows.
        return Size{80, 80};
    }
};

TEST_F(ListPressTests, ACollectionCellShowsItsPressedLookUntilTheFingerLifts) {
    Tiles tiles;
    auto grid = make<CollectionView>(Rect{{0, 0}, {200, 200}}, make<CollectionViewFlowLayout>());
    grid->registerCellClass<PressCell>("tile");
    grid->setDataSource(&tiles);
    grid->setCollectionDelegate(&tiles);
    // The table fills the root view, so it is removed to leave the grid alone there.
    table->removeFromSuperview();
    window->rootViewController()->view()->addSubview(grid);
    grid->layoutIfNeeded();
    // The cast needs no check because PressCell is the class registered for "tile".
    auto cell = std::static_pointer_cast<PressCell>(grid->cellForItem(IndexPath::forItem(1, 0)));
    // Drops what was recorded while the cell was set up, so the list holds the finger's changes
    // alone.
    cell->looks.clear();

    auto finger = touchDown(*cell);
    ASSERT_TRUE(finger);
    EXPECT_EQ(cell->looks, std::vector<bool>{true});
    finger->lift();
    // Exactly two entries: the highlight is set once and cleared once, without flickering in
    // between.
    EXPECT_EQ(cell->looks, (std::vector<bool>{true, false}));
    EXPECT_EQ(grid->indexPathsForSelectedItems(), std::vector<IndexPath>{IndexPath::forItem(1, 0)});
}

} // namespace
} // namespace sys::ui::testing
