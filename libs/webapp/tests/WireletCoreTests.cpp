/*
 * Drives a WireletCore through a fake web bridge and checks what reaches the screen, which
 * completions run and which errors are recorded. Tests arm a trigger, call the exposed functions
 * as the page would through web(), and then read root's presented controller, completions and
 * errorCodes(). Coroutines run on the test's own loop while pump() moves the UI along, so the
 * helpers use both. The holder starts empty, so a test that needs a screen must call
 * holdViewController() before present.
 */
#include "libs/testing/Recorders.hpp"
#include "libs/webapp/Implementation/Presentation/TopMostViewController.hpp"
#include "libs/webapp/Implementation/Presentation/WireletCore.hpp"
#include "libs/webapp/tests/FakeBridge.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace wirelet {
namespace {

using namespace std::chrono_literals;
using sys::ui::testing::pump;

class WireletCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys::ui::Application::shared().removeAllWindows();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        pump();
        fake.lurkwell = recording.client();
    }
    void TearDown() override {
        pump(2s);
        sys::ui::Application::shared().removeAllWindows();
    }

    template <class T>
    T run(sys::Task<T> task) {
        auto handle = sys::spawn(loop, std::move(task));
        loop.runUntil([&] { return handle.isDone(); });
        return handle.get();
    }
    // Runs the core's function as the web app calls it.
    void web(const std::string& name, const std::string& input = "{}") {
        // The answer is success even when the core refuses the call, so a refusal shows in
        // errorCodes() and not here. A failed ASSERT leaves only this helper, and the test body
        // goes on.
        ASSERT_EQ(run(fake.call("Wirelet." + name, input)), R"({"data":{},"type":"success"})");
        pump(1s);
    }
    void holdViewController() { holder->set(webAppScreen); }
    // Stores a completion and a navigation without showing anything: the screen comes with a later
    // web("present").
    void trigger(WireletNavigation navigation = WireletNavigation::modal()) {
        run(core->setPendingTrigger(
            [this](bool value) -> sys::Task<void> {
                completions.push_back(value);
                co_return;
            },
            std::move(navigation)));
    }
    // The codes of the host's error events reported so far.
    std::vector<std::string> errorCodes() const {
        std::vector<std::string> codes;
        for (const auto& event : recording.all()) {
            // The code is the fourth part of a path such as wirelet, ios-library,
            // assertion_failure, missing_wirelet_vc. The size test comes first because it keeps
            // the indexes 2 and 3 in range, and it leaves out paths of other lengths.
            if (event.categories.size() == 4 && event.categories[2] == "assertion_failure") {
                codes.push_back(event.categories[3]);
            }
        }
        return codes;
    }
    bool shown() const { return root->presentedViewController() == webAppScreen; }
    // The end of a trigger clears the core's state in a task of its own: asks until it is idle.
    bool becomesIdle() {
        // Each run() turns the loop, which gives the clearing task its chance to proceed. The
        // limit of 1000 makes a core that stays busy fail the test instead of looping on.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            if (!run(core->isPresented()) && !run(core->hasPendingTrigger())) {
                return true;
            }
        }
        return false;
    }

    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window = sys::ui::make<sys::ui::Window>();
    std::shared_ptr<sys::ui::ViewController> root = sys::ui::make<sys::ui::ViewController>();
    std::shared_ptr<sys::ui::ViewController> webAppScreen =
        sys::ui::make<sys::ui::ViewController>();
    testsupport::RecordingLurkwell recording;
    testing::FakeBridge fake;
    std::shared_ptr<ViewControllerHolder> holder = std::make_shared<ViewControllerHolder>(nullptr);
    // Declared after loop, recording, fake and holder because its initializer uses them and
    // members are constructed in declaration order. expose() has ended before a test body starts,
    // so web() finds its functions.
    std::shared_ptr<WireletCore> core = [this] {
        fake.lurkwell = recording.client();
        auto made = WireletCore::make(holder, fake.bridge(), recording.client());
        run(made->expose());
        return made;
    }();
    std::vector<bool> completions;
};

TEST_F(WireletCoreTest, RegistersItsThreeFunctions) {
    EXPECT_EQ(fake.exposedNames(), (std::vector<std::string>{"Wirelet.present", "Wirelet.dismiss",
                                                             "Wirelet.webLibraryStarted"}));
}

TEST_F(WireletCoreTest, PresentBeforeTheScreenExistsShowsNothing) {
    web("present");
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"missing_wirelet_vc"}));
    // The refused present must not leave the core marked as presented, or a later one would count
    // as a duplicate.
    EXPECT_FALSE(run(core->isPresented()));
}

TEST_F(WireletCoreTest, PresentTwiceShowsOnceAndReportsTheDuplicate) {
    holdViewController();
    trigger();
    web("present");
    web("present");
    EXPECT_TRUE(shown());
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"duplicate_wirelet_presentation"}));

    // The JSON input of dismiss is the value handed to the completion, here true.
    web("dismiss", "true");
    EXPECT_FALSE(shown());
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(becomesIdle());
}

TEST_F(WireletCoreTest, DismissEndsAPendingTriggerThatWasNeverShown) {
    holdViewController();
    trigger();
    web("dismiss", "false");
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_TRUE(becomesIdle());
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(WireletCoreTest, DismissWithoutATriggerReportsAndCallsNothing) {
    web("dismiss", "true");
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"current_presentation_continuation_is_nil"}));
    EXPECT_TRUE(becomesIdle());
}

TEST_F(WireletCoreTest, PresentWithoutNavigationIsModalAndReported) {
    holdViewController();
    web("present");
    // With no trigger there is no navigation to read, so the core falls back to modal and the
    // screen still appears.
    EXPECT_TRUE(shown());
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"missing_navigation_kind"}));
}

TEST_F(WireletCoreTest, CustomNavigationShowsAndCompletesAfterItsDismissReturned) {
    holdViewController();
    // The closures hold steps by reference and the core outlives it, so the trigger has to end
    // within this test.
    std::vector<std::string> steps;
    trigger(WireletNavigation::custom(
        {[&steps](std::shared_ptr<sys::ui::ViewController>) { steps.push_back("show"); },
         [&steps](std::shared_ptr<sys::ui::ViewController>) -> sys::Task<void> {
             steps.push_back("dismiss");
             co_return;
         }}));
    web("present");
    EXPECT_EQ(steps, std::vector<std::string>{"show"});
    EXPECT_FALSE(shown()) << "the app shows the screen itself";
    web("dismiss", "true");
    EXPECT_EQ(steps, (std::vector<std::string>{"show", "dismiss"}));
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(WireletCoreTest, PresentWithNoKeyWindowLeavesTheScreenNotPresented) {
    holdViewController();
    trigger();
    sys::ui::Application::shared().removeAllWindows();
    web("present");
    EXPECT_FALSE(run(core->isPresented()));
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"missing_top_most_view_controller"}));

    // Once there is a window again the next present shows the screen, with no duplicate.
    window->makeKeyAndVisible();
    pump();
    web("present");
    EXPECT_TRUE(shown());
    // Still just the first error: a missing_navigation_kind here would mean that the failed
    // attempt had used up the trigger's navigation.
    EXPECT_EQ(errorCodes().size(), 1u);
}

TEST_F(WireletCoreTest, AnErrorAnswerWhileShownHidesTheScreenAndCompletesWithTrue) {
    holdViewController();
    trigger();
    web("present");
    ASSERT_TRUE(shown());
    // No dismiss comes from the page here: the core takes the screen down itself and passes true.
    run(core->triggerFailed());
    pump(1s);
    EXPECT_FALSE(shown());
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(becomesIdle());
}

TEST_F(WireletCoreTest, AnErrorAnswerToAPendingTriggerCompletesOnceThenNothing) {
    holdViewController();
    trigger();
    run(core->triggerFailed());
    pump();
    EXPECT_EQ(completions, std::vector<bool>{true});
    // The completion was used up by the first call, so this one finds none. Unlike dismiss without
    // a trigger, it reports no error.
    run(core->triggerFailed());
    pump();
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(WireletCoreTest, ANewTriggerReplacesThePendingOneAndKeepsTheScreenUp) {
    holdViewController();
    std::vector<std::string> called;
    run(core->setPendingTrigger(
        [&called](bool) -> sys::Task<void> {
            called.push_back("first");
            co_return;
        },
        WireletNavigation::modal()));
    web("present");
    // Replaces completion and navigation but leaves the presented state, which is why the next
    // present is a duplicate.
    trigger();
    EXPECT_TRUE(shown());
    web("present");
    EXPECT_EQ(errorCodes(), (std::vector<std::string>{"duplicate_wirelet_presentation"}));
    web("dismiss", "false");
    EXPECT_FALSE(shown());
    EXPECT_TRUE(called.empty());
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(WireletCoreTest, StartSignalsAreBufferedAndTheWaitTimesOut) {
    web("webLibraryStarted");
    web("webLibraryStarted");
    EXPECT_TRUE(run(core->nextWebLibraryStart(15s)));
    EXPECT_TRUE(run(core->nextWebLibraryStart(15s))) << "the second signal stayed buffered";

    auto waiting = sys::spawn(loop, core->nextWebLibraryStart(15s));
    // Lets the wait set its timer before the clock moves; 14 s then leave it pending, and one more
    // second reaches the 15 s limit.
    loop.runUntilIdle();
    loop.advance(14s);
    loop.runUntilIdle();
    EXPECT_FALSE(waiting.isDone());
    loop.advance(1s);
    loop.runUntil([&] { return waiting.isDone(); });
    EXPECT_FALSE(waiting.get());

    // A signal after a timed-out wait is kept for the next one.
    web("webLibraryStarted");
    EXPECT_TRUE(run(core->nextWebLibraryStart(15s)));
}

TEST_F(WireletCoreTest, TopMostFollowsPresentedNavigationAndStopsAtAnEmptyStack) {
    EXPECT_EQ(topMostViewController(), root);
    const auto navigation = sys::ui::make<sys::ui::NavigationController>();
    root->present(navigation, false);
    pump();
    // The navigation controller has no child yet, so the search ends at it; after the push it goes
    // on to the child.
    EXPECT_EQ(topMostViewController(), navigation);
    const auto pushed = sys::ui::make<sys::ui::ViewController>();
    navigation->pushViewController(pushed, false);
    pump();
    EXPECT_EQ(topMostViewController(), pushed);
}

} // namespace
} // namespace wirelet
