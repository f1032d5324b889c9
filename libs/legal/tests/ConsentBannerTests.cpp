/*
 * Shows the banner's controller in a window, then reads frames, taps buttons and links, and checks
 * what was recorded. The fixture's log ties the tests together: user events, saves and the
 * building of the settings screen all append to it, so their order can be compared. Saves run as
 * tasks, so a test runs the loop before it reads the log.
 */
#include "libs/legal/Implementation/BannerUIViewController.hpp"
#include "libs/legal/Implementation/StandardBannerUIView.hpp"
#include "libs/legal/tests/ConsentTestSupport.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using sys::ui::Rect;
using Style = TrackingConsentStyle;

// The closures handed to a controller copy the log's shared pointer, so they can write to it for
// as long as the controller lives.
class ConsentBannerTest : public ::testing::Test {
protected:
    // Windows belong to the shared application and not to the fixture, so one left behind would
    // still be there in the next test.
    void TearDown() override { sys::ui::Application::shared().removeAllWindows(); }

    // The height of 844 and the insets of 47 at the top and 34 at the bottom are the figures
    // behind the expected frames in LayoutByWidth.
    std::shared_ptr<sys::ui::Window> window(double width) {
        auto made = sys::ui::make<sys::ui::Window>(Rect{{0, 0}, {width, 844}});
        made->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
        made->makeKeyAndVisible();
        return made;
    }

    // A banner whose saves and settings screens are recorded in `log` with the events.
    std::shared_ptr<BannerUIViewController>
    banner(BannerUIViewController::Configuration configuration) {
        // Starts from a witness that does nothing and replaces just the call whose order matters
        // here; the event's values are dropped.
        vesko::VeskoWitness witness = vesko::VeskoWitness::noop();
        witness._trackUserAction = [log = log](const std::string& name,
                                               const vesko::VeskoValueMap&) {
            log->push_back(name);
        };
        return sys::ui::make<BannerUIViewController>(
            [log = log](TrackingPreferences preferences) -> sys::Task<> {
                log->push_back(
                    std::holds_alternative<TrackingPreferences::AcceptAll>(preferences.value)
                        ? "save acceptAll"
                    : std::holds_alternative<TrackingPreferences::DenyAll>(preferences.value)
                        ? "save denyAll"
                        : "save custom");
                // Makes the lambda a coroutine, as its sys::Task return type requires, though it
                // has nothing to wait for.
                co_return;
            },
            [log = log](DismissScreen) {
                log->push_back("settings built");
                return sys::ui::make<sys::ui::ViewController>();
            },
            witness, lurkwell::Lurkwell::noop(), std::move(configuration),
            sys::URL::fromString("https://example.com/pp"));
    }

    sys::TestMainLoop loop;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

// The header fills the window up to a width of 768 and is centred beyond it: at 1024 its left edge
// is (1024 - 768) / 2 = 128. The buttons stay at 490 until the window is too narrow; at 400 they
// are 340 wide, 30 points from each side.
TEST_F(ConsentBannerTest, LayoutByWidth) {
    struct Case {
        double width;
        double headerWidth;
        double headerX;
        double buttonWidth;
    };
    for (const Case& item : {Case{767, 767, 0, 490}, Case{768, 768, 0, 490},
                             Case{1024, 768, 128, 490}, Case{400, 400, 0, 340}}) {
        const auto shown = window(item.width);
        const auto controller = banner(BannerUIViewController::Standard{Style::libraryDefault()});
        shown->setRootViewController(controller);
        shown->layoutIfNeeded();
        // The controller hands out a plain view. The cast gives null if the standard configuration
        // built something else, and the assertion then stops before the view is used.
        const auto view = std::dynamic_pointer_cast<StandardBannerUIView>(controller->view());
        ASSERT_TRUE(view);
        const Rect header = view->header->frame();
        EXPECT_EQ(header.width(), item.headerWidth) << item.width;
        EXPECT_EQ(header.minX(), item.headerX) << item.width;
        // The default gradient is 370 x 150: the header keeps its proportions.
        EXPECT_DOUBLE_EQ(header.height(), item.headerWidth * 150 / 370) << item.width;
        // The radius follows the height: at a width of 400 the header is about 162.2 high and its
        // radius about 18.
        EXPECT_DOUBLE_EQ(view->header->layer()->cornerRadius(), header.height() / 9);
        EXPECT_EQ(view->close->frame(), (Rect{{14, 47 + 14}, {36, 36}}));
        for (const auto& button : {view->acceptAll, view->customize}) {
            EXPECT_EQ(button->frame().width(), item.buttonWidth) << item.width;
            EXPECT_DOUBLE_EQ(button->frame().midX(), item.width / 2) << item.width;
        }
        // The lower button ends 10 points above the bottom inset, at 800. The rest stacks upwards
        // from there, and the text takes what remains between the title and the upper button, with
        // 16 points on both sides.
        EXPECT_EQ(view->customize->frame().maxY(), 844 - 34 - 10);
        EXPECT_EQ(view->acceptAll->frame().maxY(), view->customize->frame().minY() - 10);
        EXPECT_EQ(view->content->frame().minY(), view->title->frame().maxY() + 16);
        EXPECT_EQ(view->content->frame().maxY(), view->acceptAll->frame().minY() - 16);
    }
}

// The first tap on close saves a refusal. The two taps after it leave no trace at all, neither
// event nor save, which is why the expected log goes straight on to customize.
TEST_F(ConsentBannerTest, ButtonsReportTheirEventBeforeActingAndDecideOnce) {
    const auto shown = window(390);
    const auto controller = banner(BannerUIViewController::Standard{Style::libraryDefault()});
    shown->setRootViewController(controller);
    shown->layoutIfNeeded();
    const auto view = std::dynamic_pointer_cast<StandardBannerUIView>(controller->view());
    ASSERT_TRUE(sys::ui::testing::tap(*view->close));
    // Lets the save finish, so the later taps meet a decision already made.
    loop.runUntilIdle();
    // Accept all and close act once between them; customize still works.
    ASSERT_TRUE(sys::ui::testing::tap(*view->acceptAll));
    ASSERT_TRUE(sys::ui::testing::tap(*view->close));
    loop.runUntilIdle();
    ASSERT_TRUE(sys::ui::testing::tap(*view->customize));
    loop.runUntilIdle();
    EXPECT_EQ(*log, (std::vector<std::string>{"privacy_banner_displayed", "privacy_banner_closed",
                                              "save denyAll", "privacy_banner_customize",
                                              "settings built"}));
    // The log proves that the settings screen was built; this proves that it was also presented.
    EXPECT_TRUE(controller->presentedViewController());
}

TEST_F(ConsentBannerTest, ThePolicyWordsOpenThePolicy) {
    const auto shown = window(390);
    const auto controller = banner(BannerUIViewController::Standard{Style::libraryDefault()});
    shown->setRootViewController(controller);
    shown->layoutIfNeeded();
    const auto view = std::dynamic_pointer_cast<StandardBannerUIView>(controller->view());
    // The application is shared by all tests, so earlier calls are cleared before the last one is
    // inspected.
    sys::ui::Application::shared().clearURLCalls();
    // Words outside the policy element carry no link, so tapping them opens nothing.
    EXPECT_FALSE(sys::ui::testing::tapLink(*view->content, "We and our partners"));
    ASSERT_TRUE(sys::ui::testing::tapLink(*view->content, "Privacy Notice"));
    const auto calls = sys::ui::Application::shared().urlCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().url, "https://example.com/pp");
}

TEST_F(ConsentBannerTest, ACustomViewIsMadeFromTheHandlersAndNotStyled) {
    // Both are filled by the factory below, which has run by the time view() returns. Until then
    // acceptAll is empty, and calling it would throw.
    std::function<void()> acceptAll;
    std::optional<sys::URL> url;
    const auto own = sys::ui::make<sys::ui::View>();
    const auto controller = banner(BannerUIViewController::CustomView{
        [&](std::function<void()> accept, std::function<void()>, std::function<void()>,
            std::optional<sys::URL> policy) {
            acceptAll = std::move(accept);
            url = std::move(policy);
            return own;
        }});
    const auto base = sys::ui::make<sys::ui::ViewController>();
    // A custom view comes without a style and so without an orientation; the controller then
    // answers as a plain one does.
    EXPECT_EQ(controller->supportedInterfaceOrientations(), base->supportedInterfaceOrientations());
    EXPECT_EQ(controller->view(), own);
    // The standard banner would have a fill from its bannerView style; the app's own view is left
    // alone.
    EXPECT_FALSE(own->backgroundColor());
    EXPECT_EQ(url, sys::URL::fromString("https://example.com/pp"));
    acceptAll();
    loop.runUntilIdle();
    EXPECT_EQ(log->back(), "save acceptAll");

    const sys::ui::Color ink = sys::ui::Color::black();
    // The colours do not matter here: the style exists for its last argument, the orientation mask
    // that the controller has to report.
    const Style turned(Style::Palette(ink, ink, ink, ink, ink, ink), Style::Fonts(),
                       Style::Images(), {}, sys::ui::portraitMask);
    EXPECT_EQ(banner(BannerUIViewController::Standard{turned})->supportedInterfaceOrientations(),
              unsigned(sys::ui::portraitMask));
}

} // namespace
} // namespace torvlegal
