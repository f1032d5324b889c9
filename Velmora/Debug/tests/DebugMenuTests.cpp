/*
 * Drives the debug menu's pages through a window, a navigation controller and a main loop, then
 * checks the cells and the text helpers directly. The fixture presents a page, `select` stands in
 * for a tap on a row, and the environment's callbacks collect opened links and printed lines in
 * vectors for the tests to read. The environment's defaults live in memory. Since presenting and
 * dismissing may leave work queued, the loop is drained before results are checked.
 */
#include "Velmora/Debug/DebugMenuCells.hpp"
#include "Velmora/Debug/DebugMenuPages.hpp"
#include "Velmora/Debug/DebugMenuViewController.hpp"
#include "Velmora/Debug/VLDebug.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmora {
namespace {

using namespace sys::ui;

// A page presented in a navigation controller over a window's root.
class DebugMenuTest : public ::testing::Test {
protected:
    // Presents without animation and drains the loop, so that the page's view is loaded and its
    // `tableView` exists when the caller gets it.
    std::shared_ptr<DebugMenuViewController> present(DebugModel model) {
        auto page = make<DebugMenuViewController>(std::move(model));
        root->present(make<NavigationController>(page), false);
        loop.runUntilIdle();
        return page;
    }
    // Asks `willSelectRow` first and goes on only if it gives a path, so a row that refuses
    // selection has no effect here either.
    void select(DebugMenuViewController& page, long row) {
        const auto path = IndexPath::forRow(row, 0);
        if (page.willSelectRow(*page.tableView, path)) {
            page.didSelectRow(*page.tableView, path);
        }
        loop.runUntilIdle();
    }

    // The order of these members matters, as they are initialised from top to bottom: the window's
    // initialiser uses `root`, and `environment` takes `defaults`.
    sys::TestMainLoop loop;
    std::shared_ptr<ViewController> root = make<ViewController>();
    std::shared_ptr<Window> window = [this] {
        auto made = make<Window>(Rect{{0, 0}, {390, 844}});
        // Insets of 47 and 34 leave 763 of the 844 points of height as the safe area.
        made->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
        // The screen the menu's sheet is opened over shows above the sheet.
        root->view()->setBackgroundColor(sys::ui::Color::sRGB(0.95, 0.95, 0.97, 1));
        made->setRootViewController(root);
        made->makeKeyAndVisible();
        return made;
    }();
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    std::vector<sys::URL> opened;
    std::vector<std::string> printed;
    // The tests rely on copies of `defaults` sharing one store: a key removed through the
    // environment must be gone from the fixture's own object too.
    DebugMenuEnvironment environment{defaults,
                                     {"VLTutorialsLastCompletedStage", "app.onboardingFinished"},
                                     [this](const sys::URL& link) { opened.push_back(link); },
                                     [this](const std::string& line) { printed.push_back(line); }};
};

TEST_F(DebugMenuTest, RegistersEachCellClassOnceAndClosesOnASolveRow) {
    auto page = present(makeSolveMathProblemDebugModel());
    // Ten rows share the title cell, so a single registration is expected.
    EXPECT_EQ(page->registeredCellTypes,
              std::vector<std::string>{DebugMenuTitleTableViewCell::cellType});
    EXPECT_EQ(page->numberOfRows(*page->tableView, 0), 10);
    EXPECT_EQ(page->tableView->frame(), page->view()->bounds());
    select(*page, 3);
    EXPECT_FALSE(root->presentedViewController());

    auto empty = make<DebugMenuViewController>(DebugModel{{}, "Empty"});
    // Asking for the view loads it, which runs `viewDidLoad` on a page without items.
    empty->view();
    EXPECT_TRUE(empty->registeredCellTypes.empty());
}

TEST_F(DebugMenuTest, MainMenuPushesItsPagesAndItsCloseButtonDismisses) {
    // The text engine goes in before the page is presented, ahead of the layout and the picture
    // that need its text.
    PangoTextEngine::install();
    auto main = present(makeMainMenuDebugModel(environment));
    testing::savePicture(*window, "debug-menu-main.png");
    auto navigation = main->navigationController();
    const std::vector<std::string> titles{"Actions", "Variables", "Deep links", "Solve a problem"};
    for (long row = 0; row < 4; ++row) {
        select(*main, row);
        // The stack holds the main page and the pushed one. The pop below brings it back to one;
        // without it the next round would count three.
        ASSERT_EQ(navigation->viewControllers().size(), 2U);
        EXPECT_EQ(navigation->topViewController()->title(), titles[static_cast<size_t>(row)]);
        navigation->popViewController(false);
        loop.runUntilIdle();
    }
    // Takes the button's whole route: the "closeDebug" selector reaches `perform`, which dismisses
    // the navigation controller.
    main->navigationItem()->rightBarButtonItem()->press();
    loop.runUntilIdle();
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(DebugMenuTest, DeepLinkRowsCloseTheMenuAndLeaveTheLinkPending) {
    auto page = present(makeDeepLinksDebugMenuModel(environment));
    ASSERT_EQ(page->numberOfRows(*page->tableView, 0), static_cast<long>(sampleDeepLinks().size()));
    select(*page, 2);
    EXPECT_FALSE(root->presentedViewController());
    // Stops the test here if no link arrived, as the next line reads the first element.
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0].absoluteString(), sampleDeepLinks()[2]);
}

TEST_F(DebugMenuTest, ActionsResetTheOnboardingAndPrintTheScreenFacts) {
    defaults.set(3, "VLTutorialsLastCompletedStage");
    defaults.set(true, "app.onboardingFinished");
    // This key is not among the environment's onboarding keys, so it shows that the reset removes
    // only those listed.
    defaults.set(true, "kept");
    auto page = present(makeActionsDebugModel(environment));
    select(*page, 0);
    EXPECT_FALSE(defaults.object("VLTutorialsLastCompletedStage"));
    EXPECT_FALSE(defaults.object("app.onboardingFinished"));
    EXPECT_TRUE(defaults.object("kept"));
    EXPECT_TRUE(root->presentedViewController()); // the menu stays

    select(*page, 2);
    ASSERT_EQ(printed.size(), 1U);
    // Parsing throws, and so fails the test, when the printed line is not JSON. Only the presence
    // of the keys is checked, not their values.
    const auto facts = nlohmann::json::parse(printed[0]);
    EXPECT_TRUE(facts.contains("iPhoneX_series"));
    EXPECT_TRUE(facts.contains("scale"));
}

TEST_F(DebugMenuTest, SwitchRowsAreUnselectableAndStoreTheirFlagUnderTheBundlesKey) {
    PangoTextEngine::install();
    auto page = present(makeVariablesDebugMenuModel());
    EXPECT_FALSE(page->willSelectRow(*page->tableView, IndexPath::forRow(0, 0)));
    // Layout is forced so that `viewDidLayoutSubviews` has settled the offset before it is
    // compared with the inset.
    window->layoutIfNeeded();
    // The first row rests below the navigation bar.
    EXPECT_EQ(page->tableView->contentOffset().y, -page->tableView->adjustedContentInset().top);
    testing::savePicture(*window, "debug-menu-variables.png");

    using Variables = DebugMenuSwitchTableViewCell::Variables;
    // A separate cell over the fixture's in-memory defaults, not one taken from the page.
    auto cell = make<DebugMenuSwitchTableViewCell>(defaults);
    cell->configure(Variables::prodServer);
    EXPECT_FALSE(cell->switchView->isOn());
    cell->switchView->setOn(true);
    // The test calls the handler itself after setting the switch, in place of a user's flip.
    cell->valueChanged();
    EXPECT_TRUE(defaults.object("com.velmora.app.debugUseProdServer"));
    // A second cell over the same defaults shows that the flag is read back from the store and not
    // kept by the first cell.
    auto again = make<DebugMenuSwitchTableViewCell>(defaults);
    again->configure(Variables::prodServer);
    EXPECT_TRUE(again->switchView->isOn());
    // A configuration of the wrong type must leave the earlier variable in place.
    again->configure(std::string("not a variable"));
    EXPECT_EQ(again->variable, Variables::prodServer);
}

TEST(VLDebug, JsonStringOnlyForObjectsAndArrays) {
    constexpr const char* notJson = "(not convertable to JSON string)";
    EXPECT_EQ(VLDebug::jsonString(std::string("text")), notJson);
    EXPECT_EQ(VLDebug::jsonString(5), notJson);
    EXPECT_EQ(VLDebug::jsonString(std::chrono::system_clock::now()), notJson);
    // A number is valid JSON but neither an object nor an array, so it is refused before any text
    // is made.
    EXPECT_EQ(VLDebug::jsonString(nlohmann::json(5)), notJson);
    EXPECT_EQ(VLDebug::jsonString(nlohmann::json("\xff")), notJson);
    // The object passes the check for its kind, so this case reaches the exception instead: the
    // byte ff never occurs in UTF-8.
    EXPECT_EQ(VLDebug::jsonString(nlohmann::json{{"a", "\xff"}}), notJson);
    EXPECT_EQ(VLDebug::jsonString(nlohmann::json{{"a", "b"}}), "{\n  \"a\": \"b\"\n}");
    EXPECT_EQ(VLDebug::jsonString(std::map<std::string, std::string>{{"a", "b"}}),
              "{\n  \"a\": \"b\"\n}");
    EXPECT_EQ(VLDebug::jsonString(nlohmann::json::array({1, 2})), "[\n  1,\n  2\n]");
}

TEST(VLDebug, InterfaceOrientationNames) {
    using sys::ui::InterfaceOrientation;
    const std::vector<std::pair<InterfaceOrientation, std::string>> table{
        {InterfaceOrientation::portrait, "portrait"},
        {InterfaceOrientation::portraitUpsideDown, "portraitUpsideDown"},
        {InterfaceOrientation::landscapeLeft, "landscapeLeft"},
        {InterfaceOrientation::landscapeRight, "landscapeRight"},
        {InterfaceOrientation::unknown, "unknown"},
        {static_cast<InterfaceOrientation>(9), "unknown"},
    };
    // The last entry casts 9, which no enumerator has, to cover the fallback after the switch.
    for (const auto& [orientation, name] : table) {
        EXPECT_EQ(VLDebug::description(orientation), name);
    }
}

} // namespace
} // namespace velmora
