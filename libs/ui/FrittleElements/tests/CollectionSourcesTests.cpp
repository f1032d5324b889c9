/*
 * Checks the way a model travels to a cell: a source holds and counts the items, a data source
 * dequeues a cell, configures it and then sets its model, and an update diffs two sources to
 * change the collection view. The cells and headers defined here record what they receive, so the
 * tests can assert the order and number of updates. The collection view has cells to look up only
 * after a layout, so those tests set a source and lay out before they ask for one.
 */
#include "libs/ui/FrittleElements/CollectionViewSubclasses.hpp"
#include "libs/ui/FrittleElements/ConfigurableCell.hpp"
#include "libs/ui/FrittleElements/DataSource.hpp"
#include "libs/ui/FrittleElements/Source.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>

namespace frittleelements {
namespace {

using sys::ui::IndexPath;
using sys::ui::make;

// Identity and content are separate: the identifier decides whether two items are the same one,
// and the text whether that one has changed. {1, "a"} against {1, "A"} is thus an update, not a
// delete with an insert.
struct Item {
    int id;
    std::string text;
    int diffIdentifier() const { return id; }
    bool isContentEqual(const Item& other) const { return text == other.text; }
    friend bool operator==(const Item&, const Item&) = default;
};

// Keeps the old model of each update and a log of calls, so a test can see what was replaced and
// whether configuration came before the model.
class BasicCell : public sys::ui::CollectionViewCell, public ConfigurableCell<Item> {
public:
    using CollectionViewCell::CollectionViewCell;
    std::vector<std::optional<Item>> olds;
    std::vector<std::string> log;
    void update(const std::optional<Item>& oldModel) override {
        // The new model is already stored when this runs: `model()` is the new value and
        // `oldModel` the one it replaced.
        olds.push_back(oldModel);
        log.push_back("update " + (model() ? model()->text : std::string("none")));
    }
};

// Counts its updates, which is enough to tell a refreshed header from one left alone.
class Header : public sys::ui::ReusableView, public ConfigurableCell<std::string> {
public:
    using ReusableView::ReusableView;
    int updates = 0;
    void update(const std::optional<std::string>&) override { ++updates; }
};

// Exists to be registered under the other cell's identifier, so that a dequeue returns the wrong
// type.
class OtherCell : public sys::ui::CollectionViewCell {
public:
    using CollectionViewCell::CollectionViewCell;
};

using Source = SimpleSource<Item>;
using HeaderSource = SimpleSourceWithHeader<Item, std::string>;

std::vector<Item> items(std::initializer_list<std::pair<int, const char*>> list) {
    std::vector<Item> out;
    for (auto [id, text] : list) {
        out.push_back({id, text});
    }
    return out;
}

TEST(ConfigurableCellTests, ModelLivesInTheAttachedWrapper) {
    EXPECT_EQ(reuseIdentifier<BasicCell>(), "BasicCell");
    auto cell = make<BasicCell>();
    EXPECT_EQ(cell->model(), std::nullopt);
    // The wrapper is there before a model has been set, so its presence does not mean that there
    // is a model.
    EXPECT_TRUE(cell->attachedValues().contains(configurableCellModelWrapperKey));
    const Item item{1, "a"};
    cell->setModel(item);
    // Setting an equal model still updates the cell, and this second call sees the first item as
    // its old model.
    cell->setModel(item);
    ASSERT_EQ(cell->olds.size(), 2u);
    EXPECT_EQ(cell->olds[0], std::nullopt);
    EXPECT_EQ(cell->olds[1], item);
    // An edit in place counts as one more update. The closure dereferences the optional, so it
    // relies on a model having been set.
    cell->modifyModel([](std::optional<Item>& m) { m->text = "b"; });
    EXPECT_EQ(cell->olds.size(), 3u);
    EXPECT_EQ(cell->model()->text, "b");
}

TEST(SourceTests, CountsItemsAndDiffsByIdentity) {
    Source empty({});
    // A source without items still has one section, and asking past it gives 0 or none instead of
    // failing.
    EXPECT_EQ(empty.numberOfSections(), 1);
    EXPECT_EQ(empty.numberOfItems(0), 0);
    EXPECT_EQ(empty.numberOfItems(1), 0);
    EXPECT_EQ(empty.item(1, 0), std::nullopt);

    Source older(items({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}));
    Source newer(items({{3, "c"}, {5, "e"}, {1, "A"}, {4, "d"}}));
    // The newer source is the receiver. Id 2 is gone from old position 1, id 5 appears at new
    // position 1, and id 1 changed its text on the way from 0 to 2. Id 3 went from 2 to 0 with
    // equal content, so it is no update. Deletes therefore use old positions, inserts and updates
    // new ones.
    const DiffWithIndexPath diff = newer.diff(older);
    EXPECT_EQ(diff.deletes, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(diff.inserts, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(diff.updates, (std::vector<IndexPath>{{0, 2}})) << "at the new position";
    EXPECT_FALSE(diff.moves.empty());

    SourceWithSections<Item> sections({{{1, "a"}}, {}});
    EXPECT_EQ(sections.numberOfSections(), 2);
    EXPECT_EQ(sections.numberOfItems(5), 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Diffing a source with several sections ends the process, so such a source must not reach an
    // update that diffs.
    EXPECT_DEATH(sections.diff(sections), "Diff not implemented for `SourceWithSections`");
}

class DataSourceTests : public ::testing::Test {
protected:
    void SetUp() override {
        auto layout = make<sys::ui::CollectionViewFlowLayout>();
        // Items are as wide as the view, so they stack one to a row, and the height leaves a third
        // one off screen, which the update test relies on.
        layout->itemSize = {100, 100};
        layout->headerReferenceSize = {0, 20};
        view = make<sys::ui::CollectionView>(sys::ui::Rect{{0, 0}, {100, 230}}, layout);
        registerCell<BasicCell>(*view);
        registerHeader<Header>(*view);
    }
    // Null when the view has no cell there or one of another type, so a caller that dereferences
    // the result needs an item on screen.
    std::shared_ptr<BasicCell> cell(long item) {
        return std::dynamic_pointer_cast<BasicCell>(view->cellForItem({0, item}));
    }

    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::CollectionView> view;
};

TEST_F(DataSourceTests, WithoutASourceThereIsNothingAndHeadersGetNone) {
    auto dataSource = make<DataSourceWithHeader<HeaderSource, BasicCell, Header>>(view);
    EXPECT_EQ(dataSource->numberOfSections(*view), 0);
    auto header = std::dynamic_pointer_cast<Header>(
        dataSource->supplementaryView(*view, sys::ui::elementKindSectionHeader, {0, 0}));
    ASSERT_NE(header, nullptr);
    // The header gets one update even without a source, carrying no model, which gives a reused
    // header the chance to clear itself.
    EXPECT_EQ(header->updates, 1);
    EXPECT_EQ(header->model(), std::nullopt);
    auto other = dataSource->supplementaryView(*view, sys::ui::elementKindSectionFooter, {0, 0});
    EXPECT_EQ(std::dynamic_pointer_cast<Header>(other), nullptr);
    EXPECT_EQ(dataSource->item({-1, 0}), std::nullopt);
}

TEST_F(DataSourceTests, ConfigureRunsBeforeTheModelAndAMissingItemKeepsTheModel) {
    auto dataSource = make<DataSource<Source, BasicCell>>(view);
    dataSource->source = std::make_shared<Source>(items({{1, "a"}}));
    dataSource->configureCell = [](const IndexPath&, BasicCell& c) {
        c.log.push_back("configure");
    };
    auto first = std::static_pointer_cast<BasicCell>(dataSource->cellForItem(*view, {0, 0}));
    EXPECT_EQ(first->log, (std::vector<std::string>{"configure", "update a"}));
    // Item 7 does not exist. The cell is still dequeued and configured, but its model is left
    // untouched, so no update is logged.
    auto missing = std::static_pointer_cast<BasicCell>(dataSource->cellForItem(*view, {0, 7}));
    EXPECT_EQ(missing->log, (std::vector<std::string>{"configure"}));

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(dataSource->supplementaryView(*view, sys::ui::elementKindSectionHeader, {0, 0}),
                 "Subclass this class to handle supplementary views");
    // Registering the identifier again with another class makes the next dequeue return that
    // class, which the typed helper treats as fatal. The expected message stops at "0x" because
    // the address varies.
    view->registerCellClass<OtherCell>("BasicCell");
    EXPECT_DEATH(dequeueReusableCell<BasicCell>(*view, {0, 0}),
                 "Dequeued wrong cell type. Expected BasicCell, found <OtherCell: 0x");
}

TEST_F(DataSourceTests, UpdateBatchesStructureThenRefreshesAtNewPositions) {
    auto dataSource = make<DataSourceWithHeader<HeaderSource, BasicCell, Header>>(view);
    auto old = std::make_shared<HeaderSource>(items({{1, "a"}, {2, "b"}, {3, "c"}}), "head");
    dataSource->source = old;
    view->layoutIfNeeded(); // header 20, items at 20 and 120 are visible, the third is not
    auto header = std::dynamic_pointer_cast<Header>(
        view->supplementaryView(sys::ui::elementKindSectionHeader, {0, 0}));
    // The first layout has already updated the header, so the count is taken here and compared
    // after the change.
    const int headerUpdates = header->updates;

    // Item 1 goes, item 2 changes and moves up to position 0: its visible cell takes the
    // new model in place (no reload); the header model is equal, so headers are untouched.
    auto kept = cell(1);
    auto newer = std::make_shared<HeaderSource>(items({{2, "B"}, {3, "c"}}), "head");
    dataSource->update(old, newer, false);
    EXPECT_EQ(dataSource->source, newer);
    // Id 2 moved from position 1 to 0 when id 1 was deleted. The refresh has to look it up at 0,
    // as position 1 now belongs to id 3.
    EXPECT_EQ(cell(0), kept);
    EXPECT_EQ(kept->model()->text, "B");
    EXPECT_EQ(header->updates, headerUpdates);

    // Only an update of an off-screen item: no batch, that item alone is reloaded.
    const std::size_t made = view->cellPool().made();
    auto third = std::make_shared<HeaderSource>(items({{2, "B"}, {3, "C"}, {4, "d"}}), "new head");
    auto fourth = std::make_shared<HeaderSource>(items({{2, "B"}, {3, "C"}, {4, "D"}}), "new head");
    // Here id 4 is inserted and the header model differs, so the header already on screen is given
    // the new one.
    dataSource->update(newer, third, false);
    EXPECT_EQ(header->model(), "new head");
    dataSource->update(third, fourth, true);
    EXPECT_EQ(dataSource->source, fourth);
    // Neither update made a new cell: visible cells took their models in place, and id 4 is off
    // screen.
    EXPECT_EQ(view->cellPool().made(), made);
}

TEST_F(DataSourceTests, KitCollectionViewReloadsOrDiffsAsConfigured) {
    using View = CollectionViewWithHeaderAndFooter<
        BasicCell, Header, Header, SimpleSourceWithHeaderAndFooter<Item, std::string, std::string>>;
    auto layout = make<sys::ui::CollectionViewFlowLayout>();
    auto kit = make<View>(sys::ui::Rect{{0, 0}, {100, 100}}, layout, nullptr, true, false);
    int configured = 0;
    kit->setConfigureCell([&](const IndexPath&, BasicCell&) { ++configured; });
    // The closure set on the view is handed on to its data source, which is the one that prepares
    // cells.
    EXPECT_TRUE(static_cast<bool>(kit->customDataSource()->configureCell));
    std::vector<IndexPath> tapped;
    kit->didTapItem = [&](const IndexPath& p) { tapped.push_back(p); };
    using S = SimpleSourceWithHeaderAndFooter<Item, std::string, std::string>;
    kit->setSource(std::make_shared<S>(items({{1, "a"}}), "h", "f"));
    // The layout makes the view ask for its cells, so the single item is configured once, and only
    // now.
    kit->layoutIfNeeded();
    EXPECT_EQ(configured, 1);
    kit->tapItem({0, 0});
    EXPECT_EQ(tapped, (std::vector<IndexPath>{{0, 0}}));

    using FooterSource = SimpleSourceWithFooter<Item, std::string>;
    auto plain = make<CollectionViewWithFooter<BasicCell, Header, FooterSource>>(
        sys::ui::Rect{{0, 0}, {100, 100}}, layout,
        std::make_shared<FooterSource>(items({{1, "a"}}), std::nullopt), false, false);
    // A plain data source has no footer support, so the typed accessor gives null. The footer
    // closure set afterwards can still be read back, which means that the view holds it itself.
    plain->setCustomDataSource(make<DataSource<FooterSource, BasicCell>>(plain));
    plain->setConfigureFooter([](Header&) {});
    EXPECT_EQ(plain->dataSourceWithFooter(), nullptr);
    EXPECT_TRUE(static_cast<bool>(plain->configureFooter()));
}

} // namespace
} // namespace frittleelements
