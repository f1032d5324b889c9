#include "Velmora/Debug/DebugMenuCells.hpp"
#include "Velmora/Debug/DebugMenuViewController.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmora {
namespace {

TEST(DebugMenu, RegistersEachCellClassOnceAndClosesOnASolveRow) {
    sys::TestMainLoop loop;
    auto page = sys::ui::make<DebugMenuViewController>(makeSolveMathProblemDebugModel());
    auto navigation = sys::ui::make<sys::ui::NavigationController>(page);
    auto root = sys::ui::make<sys::ui::ViewController>();
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {375, 667}});
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->present(navigation, false);
    loop.runUntilIdle();
    EXPECT_EQ(page->registeredCellTypes,
              std::vector<std::string>{DebugMenuTitleTableViewCell::cellType});
    EXPECT_EQ(page->numberOfRows(*page->tableView, 0), 10);
    page->didSelectRow(*page->tableView, sys::ui::IndexPath::forRow(3, 0));
    loop.runUntilIdle();
    EXPECT_FALSE(root->presentedViewController());

    auto empty = sys::ui::make<DebugMenuViewController>(DebugModel{{}, "Empty"});
    empty->view();
    EXPECT_TRUE(empty->registeredCellTypes.empty());
}

TEST(DebugMenu, SwitchRowsStoreTheirFlagUnderTheBundlesKey) {
    auto defaults = sys::UserDefaults::inMemory();
    using Variables = DebugMenuSwitchTableViewCell::Variables;
    auto cell = sys::ui::make<DebugMenuSwitchTableViewCell>(defaults);
    cell->configure(Variables::prodServer);
    EXPECT_FALSE(cell->switchView->isOn());
    cell->switchView->setOn(true);
    cell->valueChanged();
    EXPECT_TRUE(defaults.object("com.velmora.app.debugUseProdServer"));
    auto again = sys::ui::make<DebugMenuSwitchTableViewCell>(defaults);
    again->configure(Variables::prodServer);
    EXPECT_TRUE(again->switchView->isOn());
    again->configure(std::string("not a variable"));
    EXPECT_EQ(again->variable, Variables::prodServer);
}

TEST(DebugMenu, JsonStringOnlyForObjects) {
    EXPECT_EQ(jsonString(std::string("text")), "(not convertable to JSON string)");
    EXPECT_EQ(jsonString(nlohmann::json(5)), "(not convertable to JSON string)");
    EXPECT_EQ(jsonString(nlohmann::json{{"a", "b"}}), "{\n  \"a\": \"b\"\n}");
}

} // namespace
} // namespace velmora
