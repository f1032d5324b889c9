/*
 * Checks the side menu from its static list of rows up to the pixels of a pressed row. Tests that
 * need the app make a LaunchHarness first, build their controllers and window after it, and run
 * its loop before they look at the result. The locale, the URL scheme handlers and the device
 * idiom live outside the objects of a test, so a test that changes one sets it back: the locale
 * through a scope object, the others by hand.
 */
#include "Velmora/App/tests/AppTestSupport.hpp"
#include "Velmora/History/HistoryViewController.hpp"
#include "Velmora/Main/ContainerViewController.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Main/VLNavigationController.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/SideMenu/MenuController.hpp"
#include "Velmora/SideMenu/MenuItemCell.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using Option = MenuController::Option;

// Sets the locale setting for the scope of a test.
class LocaleSetting {
public:
    explicit LocaleSetting(const char* locale) { setenv("VELMORA_LOCALE", locale, 1); }
    // Unsets the variable instead of restoring an earlier value, so two of these must not be
    // nested: the inner one would end the outer one's setting too.
    ~LocaleSetting() { unsetenv("VELMORA_LOCALE"); }
};

// The region decides, not the language: fr_CA gets the promotion row and en_GB does not.
TEST(MenuController, ShowsThePromotionRowOnlyInTheUSAndCanada) {
    const std::vector<Option> everywhere{Option::history,        Option::help, Option::rate,
                                         Option::share,          Option::pp,   Option::tos,
                                         Option::privacySettings};
    for (const char* locale : {"en_US", "fr_CA", "de_DE", "en_GB"}) {
        SCOPED_TRACE(locale);
        LocaleSetting setting(locale);
        auto expected = everywhere;
        // Skips the two-letter language and the underscore, so "fr_CA" gives "CA".
        const std::string region = std::string(locale).substr(3);
        if (region == "US" || region == "CA") {
            // Index 4 lies between share and pp in the list above, so the order is checked along
            // with the presence of the row.
            expected.insert(expected.begin() + 4, Option::calmira);
        }
        EXPECT_EQ(MenuController::options(), expected);
    }
}

TEST(MenuController, OpensTheLegalPagesOfTheSetupResponseOrTheSupportSite) {
    // Both fallback checks must come before the launch below, because afterwards pp is answered
    // from the cached setup response.
    EXPECT_EQ(MenuController::legalURL(Option::pp)->absoluteString(),
              "https://velmora.app/privacy.html?app=&version=1.0.0")
        << "no delegate: nothing cached";
    EXPECT_EQ(MenuController::legalURL(Option::tos)->absoluteString(),
              "https://velmora.app/tos.html?app=&version=1.1.0");
    testing::LaunchHarness harness;
    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    const auto cached = delegate->environment().wrapton.kestrin().cachedSetupResponse();
    // Compared with the cached response itself, not with a fixed address, so the check holds
    // whatever page the response names.
    EXPECT_EQ(MenuController::legalURL(Option::pp)->absoluteString(),
              cached->settings.specialSettings.pnURL);
}

TEST(MenuController, HelpWritesToSupportAndRateOpensTheStoresReviewPageOnlyWhenItCan) {
    testing::LaunchHarness harness;
    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    auto& application = sys::ui::Application::shared();
    application.setSchemeHandler("mailto", [](const sys::URL&) { return true; });
    // Drops whatever the launch recorded, so that the list compared below holds the menu's calls
    // alone.
    application.clearURLCalls();
    auto menu = sys::ui::make<MenuController>();
    menu->select(Option::help, nullptr);
    // No https handler is set yet, so this first rating may only ask whether the page can be
    // opened.
    menu->select(Option::rate, nullptr);
    application.setSchemeHandler("https", [](const sys::URL&) { return true; });
    menu->select(Option::rate, nullptr);
    // Runs before the handlers are removed, so that work the selections have queued still finds
    // them.
    harness.loop.runUntilIdle();
    application.removeSchemeHandler("mailto");
    application.removeSchemeHandler("https");
    const std::string review =
        "https://apps.apple.com/us/app/Ardeno/id1234567890?mt=8&action=write-review";
    using Kind = sys::ui::Application::URLCall::Kind;
    std::vector<std::pair<Kind, std::string>> calls;
    for (const auto& call : application.urlCalls()) {
        calls.emplace_back(call.kind, call.url);
    }
    // Help opens its mail address without asking first. The first rating adds canOpen alone, the
    // second canOpen and then open, which makes four calls in this order.
    EXPECT_EQ(calls, (std::vector<std::pair<Kind, std::string>>{
                         {Kind::open, "mailto:support@velmora.app"},
                         {Kind::canOpen, review},
                         {Kind::canOpen, review},
                         {Kind::open, review},
                     }));
}

TEST(MainViewController, OpensTheSideMenuInABannerContainerOnPhonesAndACardOnTablets) {
    for (const auto idiom :
         {sys::ui::UserInterfaceIdiom::phone, sys::ui::UserInterfaceIdiom::pad}) {
        testing::LaunchHarness harness;
        // Must be set before openMenu, since the idiom decides which container the menu is
        // presented in.
        sys::ui::Device::current().setUserInterfaceIdiom(idiom);
        auto main = sys::ui::make<MainViewController>();
        auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {375, 667}});
        window->setRootViewController(main);
        window->makeKeyAndVisible();
        main->openMenu();
        harness.loop.runUntilIdle();
        auto presented = main->presentedViewController();
        // Set back before the first ASSERT, because a failing ASSERT leaves the test at once and
        // later tests would then run as on a tablet.
        sys::ui::Device::current().setUserInterfaceIdiom(sys::ui::UserInterfaceIdiom::phone);
        ASSERT_TRUE(presented);
        if (idiom == sys::ui::UserInterfaceIdiom::pad) {
            EXPECT_TRUE(std::dynamic_pointer_cast<ContainerViewController>(presented));
            EXPECT_EQ(presented->modalPresentationStyle(),
                      sys::ui::ModalPresentationStyle::overCurrentContext);
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<BannerAdContainerVC>(presented));
            EXPECT_TRUE(sys::ui::testing::findView(presented->view(),
                                                   MenuController::grabHandleIdentifier));
        }
        // Finding a menu row on both devices shows that the container really holds the menu and is
        // not just of the right type.
        EXPECT_TRUE(sys::ui::testing::findViewWithText(presented->view(), "Terms of Service"));
    }
}

// The menu in its navigation controller on a phone's window, its bar tinted white as the main
// screen shows it.
struct MenuOnScreen {
    // Shows the window and runs the loop, so the menu is on screen when the constructor returns.
    // The harness must already exist and is used only here.
    explicit MenuOnScreen(testing::LaunchHarness& harness) {
        navigation->navigationBar()->setTintColor(sys::ui::Color::white());
        window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        harness.loop.runUntilIdle();
    }
    // The order of these members matters: they are initialised from top to bottom before the
    // constructor's body, and the navigation controller is built from the menu.
    std::shared_ptr<MenuController> menu = sys::ui::make<MenuController>();
    std::shared_ptr<sys::ui::NavigationController> navigation =
        sys::ui::make<VLNavigationController>(menu);
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
};

// The history opens the app's own records database, in a home folder of the test's own.
TEST(MenuController, TheHistoryRowPushesTheHistoryWithTheTabletLayoutOnTablets) {
    // Static, so the folder outlives the test and the path left in the environment stays usable
    // for later tests in the process. Both passes of the loop share it.
    static const sys::testing::TemporaryFolder home("velmora-home");
    ::setenv("VELMORA_HOME", home.path().c_str(), 1);
    for (const auto idiom :
         {sys::ui::UserInterfaceIdiom::phone, sys::ui::UserInterfaceIdiom::pad}) {
        testing::LaunchHarness harness;
        // Set before the menu and the history are made, so that both see the idiom under test.
        sys::ui::Device::current().setUserInterfaceIdiom(idiom);
        MenuController::registerStoryboard();
        const MenuOnScreen shown(harness);
        // Binds by position, so the names must follow the order in which MenuOnScreen declares its
        // members.
        const auto& [menu, navigation, window] = shown;
        menu->select(Option::history, nullptr);
        harness.loop.advance(std::chrono::seconds(1));
        window->layoutIfNeeded();
        // Set back before ASSERT_TRUE can leave the test, as in the container test.
        sys::ui::Device::current().setUserInterfaceIdiom(sys::ui::UserInterfaceIdiom::phone);
        auto history =
            std::dynamic_pointer_cast<HistoryViewController>(navigation->topViewController());
        ASSERT_TRUE(history);
        const auto margins = history->view()->layoutMargins();
        const auto table = history->tableView->frame();
        // On a tablet the table starts at the view's top left margins; on a phone it reaches the
        // left edge, and its top is left unchecked.
        if (idiom == sys::ui::UserInterfaceIdiom::pad) {
            EXPECT_EQ(table.origin, (sys::ui::Point{margins.left, margins.top}));
        } else {
            EXPECT_EQ(table.origin.x, 0);
        }
        EXPECT_TRUE(sys::ui::testing::findViewWithText(window, "History"));
    }
}

// Each row shows an icon of its own kind and a different pressed look; the legal rows share
// the help row's.
TEST(MenuController, EveryRowShowsItsIconAndAPressedLook) {
    testing::LaunchHarness harness;
    // The promotion row must be in the list, because the icon lookup below asks for it. In another
    // region find would return the end and at() would throw.
    LocaleSetting setting("en_US");
    MenuController::registerStoryboard();
    auto menu = sys::ui::make<MenuController>();
    auto window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {375, 667}});
    window->setRootViewController(sys::ui::make<sys::ui::NavigationController>(menu));
    window->makeKeyAndVisible();
    harness.loop.runUntilIdle();
    window->layoutIfNeeded();
    const auto rows = MenuController::options();
    std::vector<std::vector<std::uint8_t>> normals;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(MenuController::title(rows[row]));
        const auto cell = std::dynamic_pointer_cast<MenuItemCell>(
            menu->tableView->cellForRow(sys::ui::IndexPath::forRow(static_cast<long>(row), 0)));
        ASSERT_TRUE(cell);
        const auto normal = cell->iconImg->image();
        // Sets the look directly, without a touch, and then sets it back so the cell is left in
        // its normal state.
        cell->showPressed(true);
        const auto pressed = cell->iconImg->image();
        cell->showPressed(false);
        ASSERT_TRUE(normal && pressed);
        EXPECT_EQ(normal->size(), (sys::ui::Size{24, 24}));
        // Compares pixels, not pointers: two separate images with the same content would fail
        // here.
        EXPECT_FALSE(std::ranges::equal(normal->pixels(), pressed->pixels()));
        // Copies the bytes, so that icons of different rows can be compared once the loop is done.
        normals.emplace_back(normal->pixels().begin(), normal->pixels().end());
    }
    const auto icon = [&](Option option) {
        // Turns an option into its row number, which is also its index in normals because the loop
        // adds one entry for each row.
        return normals.at(static_cast<std::size_t>(std::ranges::find(rows, option) - rows.begin()));
    };
    EXPECT_NE(icon(Option::history), icon(Option::help));
    EXPECT_NE(icon(Option::rate), icon(Option::share));
    EXPECT_NE(icon(Option::calmira), icon(Option::rate));
    EXPECT_EQ(icon(Option::pp), icon(Option::help));
    window->setHidden(true);
}

TEST(MenuController, ARowUnderAFingerShowsItsTitleAndIconInTheAppsGreen) {
    sys::ui::PangoTextEngine::install();
    testing::LaunchHarness harness;
    const MenuOnScreen shown(harness);
    const auto& [menu, navigation, window] = shown;
    window->layoutIfNeeded();
    // Row 1 is help in every region, since the promotion row comes in further down, so this test
    // needs no locale setting.
    auto cell = std::dynamic_pointer_cast<MenuItemCell>(
        menu->tableView->cellForRow(sys::ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell);
    const auto green = colorWithHex("#00de96");

    // The finger stays down until the cancel below, so the colour checks and the picture all see
    // the pressed row.
    auto finger = sys::ui::testing::touchDown(*cell);
    ASSERT_TRUE(finger);
    EXPECT_EQ(cell->titleTxt->textColor(), green);
    EXPECT_NE(cell->iconImg->image(), nullptr);
    // Holding the pressed image keeps it alive, so the pointer comparison at the end can't meet a
    // new image at the same address.
    const auto pressedIcon = cell->iconImg->image();
    {
        // The answer is a list of faults: empty means the picture passed, otherwise the list is
        // printed.
        const auto faults = sys::ui::testing::takePicture(*window, "side-menu-pressed.png");
        EXPECT_TRUE(faults.empty())
            << "side-menu-pressed.png" << ": " << ::testing::PrintToString(faults);
    }
    // A touch that ends without a tap must also bring the normal look back.
    finger->cancel();
    EXPECT_EQ(cell->titleTxt->textColor(), sys::ui::Color::white());
    EXPECT_NE(cell->iconImg->image(), pressedIcon) << "the normal picture is back";
}

} // namespace
} // namespace velmora
