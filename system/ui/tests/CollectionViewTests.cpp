/*
 * Checks which cells a collection view makes, where a flow layout puts them, and how the view
 * answers data changes and taps. The fixture's source supplies 30 strings in one section; the view
 * asks it for cells, and it dequeues them back from the view under registered identifiers. A test
 * that changes the source or the layout then tells the view, and reads frames only after that. The
 * expected sizes rest on a size 10 font measuring 5 points a character and 12 a line.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/CollectionView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"

#include <gtest/gtest.h>

namespace sys::ui {
namespace {

class TextCell : public CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
    void didInit() override {
        CollectionViewCell::didInit();
        label = make<Label>();
        label->setFont(Font::systemFont(10));
        label->setNumberOfLines(0);
        label->setPreferredMaxLayoutWidth(50);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView()->addSubview(label);
        // The cell is tied to the label on all four sides, so the label's size decides the cell's
        // when cells size themselves: the text's width across, its height plus 8 points down.
        LayoutConstraint::activate({
            label->topAnchor().constraint(contentView()->topAnchor(), 4),
            label->bottomAnchor().constraint(contentView()->bottomAnchor(), -4),
            label->leadingAnchor().constraint(contentView()->leadingAnchor()),
            label->trailingAnchor().constraint(contentView()->trailingAnchor()),
        });
    }
    std::shared_ptr<Label> label;
};

class Source : public CollectionViewDataSource {
public:
    // Starts with one empty section rather than none, so SetUp can push into sections[0] straight
    // away.
    std::vector<std::vector<std::string>> sections{{}};
    int cellRequests = 0;
    long numberOfSections(CollectionView&) override { return static_cast<long>(sections.size()); }
    long numberOfItems(CollectionView&, long section) override {
        return static_cast<long>(sections[static_cast<std::size_t>(section)].size());
    }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view,
                                                    const IndexPath& path) override {
        ++cellRequests;
        // The cast is unchecked and holds because SetUp registers TextCell under "text". A reused
        // cell still has its former text, so the text is set on every request.
        auto cell = std::static_pointer_cast<TextCell>(view.dequeueReusableCell("text", path));
        cell->label->setText(
            sections[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.item)]);
        return cell;
    }
    std::shared_ptr<ReusableView> supplementaryView(CollectionView& view, const std::string& kind,
                                                    const IndexPath& path) override {
        return view.dequeueReusableSupplementaryView(kind, "header", path);
    }
};

class CollectionViewTests : public ::testing::Test {
protected:
    void SetUp() override {
        layout = make<CollectionViewFlowLayout>();
        layout->itemSize = {100, 100};
        layout->minimumLineSpacing = 10;
        layout->minimumInteritemSpacing = 10;
        // Leaves 340 - 10 - 10 = 320 points a line, exactly three 100-point items with two gaps of
        // 10.
        layout->sectionInset = EdgeInsets{0, 10, 0, 10};
        view = make<CollectionView>(Rect{{0, 0}, {340, 250}}, layout);
        view->registerCellClass<TextCell>("text");
        view->registerSupplementaryClass<ReusableView>(elementKindSectionHeader, "header");
        for (int i = 0; i < 30; ++i) {
            source.sections[0].push_back("item " + std::to_string(i));
        }
        view->setDataSource(&source);
    }
    std::vector<IndexPath> visible() { return view->indexPathsForVisibleItems(); }

    sys::TestMainLoop loop;
    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> view;
    Source source;
};

TEST_F(CollectionViewTests, ShowsOnlyTheItemsInTheVisibleAreaAndReusesCells) {
    view->layoutIfNeeded();
    // Three 100-point items fit a 320-point line: rows at 0, 110, 220.
    EXPECT_EQ(visible().size(), 9u);
    // Item 4 is the second in the second row: x is 10 + 100 + 10, y is 100 + 10.
    EXPECT_EQ(view->cellForItem({0, 4})->frame(), (Rect{{120, 110}, {100, 100}}));
    EXPECT_EQ(view->cellForItem({0, 9}), nullptr);
    EXPECT_EQ(view->contentSize(), (Size{340, 1090}));

    // The area now spans 330 to 580, showing the rows at 330, 440 and 550. The last of the earlier
    // rows ended at 320, so all nine cells are free and no tenth is made.
    view->setContentOffset({0, 330});
    EXPECT_EQ(visible().front(), (IndexPath{0, 9}));
    EXPECT_EQ(visible().size(), 9u);
    EXPECT_EQ(view->cellPool().made(), 9u) << "the rows that left were reused";
}

TEST_F(CollectionViewTests, SelfSizingCellsTakeTheirMeasuredSize) {
    layout->estimatedItemSize = {50, 50};
    // One short line, then two lines of at most 50 points; 4 points above and below.
    source.sections[0] = {"a", "one two three four"};
    view->reloadData();
    view->layoutIfNeeded();
    // The line is as high as its tallest cell, 32 points, and this one is centred in it: (32 - 20)
    // / 2 = 6.
    EXPECT_EQ(view->cellForItem({0, 0})->frame(), (Rect{{10, 6}, {5, 20}}));
    // The text breaks into "one two" and "three four"; the second is ten characters, 50 points
    // wide. x is 10 + 5 + 10.
    EXPECT_EQ(view->cellForItem({0, 1})->frame(), (Rect{{25, 0}, {50, 32}}));
}

TEST_F(CollectionViewTests, HeadersAreSupplementaryViews) {
    // Only the height counts here: the header spans the view's full 340 points, section insets
    // included.
    layout->headerReferenceSize = {0, 40};
    view->reloadData();
    view->layoutIfNeeded();
    EXPECT_EQ(view->indexPathsForVisibleSupplementaryElements(elementKindSectionHeader),
              (std::vector<IndexPath>{{0, 0}}));
    EXPECT_EQ(view->supplementaryView(elementKindSectionHeader, {0, 0})->frame(),
              (Rect{{0, 0}, {340, 40}}));
    EXPECT_EQ(view->cellForItem({0, 0})->frame().origin.y, 40);
}

TEST_F(CollectionViewTests, BatchUpdatesMoveCellsToTheirNewPlaces) {
    view->layoutIfNeeded();
    auto second = view->cellForItem({0, 1});
    auto third = view->cellForItem({0, 2});
    view->selectItem({0, 2});
    // The source takes its final form before the view is told: old items 1 and 2 end at 0 and 2
    // with "new" between them, and the count stays 30.
    source.sections[0].erase(source.sections[0].begin());
    source.sections[0].insert(source.sections[0].begin() + 1, "new");
    bool done = false;
    view->performBatchUpdates(
        [&] {
            // Deletions name places before the update and insertions places after it, so neither
            // is adjusted for the other.
            view->deleteItems({{0, 0}});
            view->insertItems({{0, 1}});
        },
        [&](bool finished) { done = finished; });

    EXPECT_EQ(view->cellForItem({0, 0}), second);
    EXPECT_EQ(view->cellForItem({0, 2}), third);
    EXPECT_EQ(view->cellForItem({0, 1})->frame().origin.x, 120);
    EXPECT_EQ(std::static_pointer_cast<TextCell>(view->cellForItem({0, 1}))->label->text(), "new");
    // The deletion moves the selected item from 2 to 1 and the insertion moves it back to 2; its
    // selection goes with it.
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 2}}));
    loop.runUntilIdle();
    EXPECT_TRUE(done);
}

TEST_F(CollectionViewTests, ACountMismatchStopsWithThePlatformsExplanation) {
    view->layoutIfNeeded();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so this process's source keeps its 30 items for the
    // checks that follow. The pattern is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            source.sections[0].push_back("unannounced");
            view->performBatchUpdates([&] {});
        },
        "Invalid update: invalid number of items in section 0. The number of items contained in an "
        "existing section after the update \\(31\\) must be equal to the number of items contained "
        "in that section before the update \\(30\\), plus or minus the number of items inserted or "
        "deleted from that section \\(0 inserted, 0 deleted\\)");
    EXPECT_DEATH(view->deleteItems({{0, 40}}), "attempt to delete item 40 from section 0");
    EXPECT_DEATH(view->dequeueReusableCell("unknown", {0, 0}),
                 "could not dequeue a view of kind: UICollectionElementKindCell with identifier "
                 "unknown");
}

TEST_F(CollectionViewTests, TappingSelectsThroughTheDelegate) {
    struct Delegate : CollectionViewDelegate {
        std::vector<std::string> log;
        bool shouldSelectItem(CollectionView&, const IndexPath& path) override {
            return path.item != 3;
        }
        void didSelectItem(CollectionView&, const IndexPath& path) override {
            log.push_back("select " + path.description());
        }
        void didDeselectItem(CollectionView&, const IndexPath& path) override {
            log.push_back("deselect " + path.description());
        }
    } delegate;
    view->setCollectionDelegate(&delegate);
    view->layoutIfNeeded();
    view->tapItem({0, 1});
    // The delegate refuses item 3, and a refused tap changes nothing: item 1 stays selected until
    // item 2 is tapped.
    view->tapItem({0, 3});
    view->tapItem({0, 2});
    EXPECT_EQ(delegate.log,
              (std::vector<std::string>{"select [0, 1]", "deselect [0, 1]", "select [0, 2]"}));
    EXPECT_TRUE(view->cellForItem({0, 2})->isSelected());
    EXPECT_FALSE(view->cellForItem({0, 1})->isSelected());
}

} // namespace
} // namespace sys::ui
