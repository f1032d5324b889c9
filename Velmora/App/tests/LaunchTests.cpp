/*
 * Drives the app delegate through launch, the wait for the setup, the background and incoming
 * notifications, with the harness's fakes and a clock the tests move by hand. Two things hold back
 * the main screen: a ready setup and a closure that runs two seconds after launch; several tests
 * supply them separately to see what each one releases. Until then the launch screen stays up, and
 * links or opened local notifications are kept on the delegate. The results are read from the
 * event log, the fake services and the delegate itself.
 */
#include "Velmora/App/AppWindow.hpp"
#include "Velmora/App/LaunchScreenViewController.hpp"
#include "Velmora/App/VLWindow.hpp"
#include "Velmora/App/tests/AppTestSupport.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testing::LaunchHarness;

// Puts the payload under the remote notification key with its link under dl, the two places where
// the parser looks.
sys::ui::LaunchOptions pushLaunch(const std::string& link) {
    sys::notifications::UserInfo userInfo{{std::string("dl"), {link}}};
    return {{sys::ui::LaunchOptionsKey::remoteNotification, userInfo}};
}

// Gives null once another controller is the root, so the result also tells whether the launch
// screen is still up.
std::shared_ptr<LaunchScreenViewController> launchScreen(AppDelegate& delegate) {
    return std::dynamic_pointer_cast<LaunchScreenViewController>(
        delegate.window()->rootViewController());
}

TEST(LaunchSequence, RunsPlatformNotificationsBootstrapWindowThenPostLaunchStepsAfterTwoSeconds) {
    LaunchHarness harness;
    auto delegate = harness.makeDelegate();
    // The delegate has a window even before the launch; afterwards the key window has to be an
    // AppWindow.
    EXPECT_TRUE(std::dynamic_pointer_cast<VLWindow>(delegate->window()));

    ASSERT_TRUE(sys::ui::Application::shared().launch(pushLaunch("https://velmora.app/solve/1")));

    // The bootstrap started after the platform run and the centre's delegate, before the window.
    EXPECT_EQ(harness.log->all().front(),
              "bootstrap.start platformsRan=1 centreDelegate=1 keyWindow=0 "
              "backend=http://127.0.0.1:9/");
    EXPECT_EQ(sharedAppDelegate(), delegate);
    EXPECT_EQ(harness.notificationCenter.delegate(), delegate);
    EXPECT_TRUE(harness.appServices.options().has_value()) << "analytics SDK started";
    auto window = sys::ui::Application::shared().keyWindow();
    EXPECT_TRUE(std::dynamic_pointer_cast<AppWindow>(window));
    EXPECT_EQ(window, delegate->window());
    EXPECT_TRUE(launchScreen(*delegate));
    // The debug menu is reachable in debug builds only.
#ifdef NDEBUG
    EXPECT_FALSE(sys::ui::testing::findView(window, AppWindow::debugButtonIdentifier));
#else
    EXPECT_TRUE(sys::ui::testing::findView(window, AppWindow::debugButtonIdentifier));
#endif
    EXPECT_EQ(delegate->deepLinkManager().deepLinkToHandle->absoluteString(),
              "https://velmora.app/solve/1");

    // One millisecond short of two seconds the closure is still pending, and the next millisecond
    // runs it. The two steps, 1999 + 1 = 2000, pin the delay from both sides.
    harness.loop.advance(1999ms);
    EXPECT_TRUE(delegate->hasDidLaunchClosure());
    EXPECT_FALSE(harness.appServices.userProperty("AppTrackID"));
    harness.loop.advance(1ms);
    EXPECT_FALSE(delegate->hasDidLaunchClosure());
    // An empty value is still a set one: before the closure ran, the same lookup found nothing.
    EXPECT_EQ(harness.appServices.userProperty("AppTrackID"), "");
    EXPECT_EQ(harness.notificationCenter.authorizationRequests().size(), 1u);
    EXPECT_EQ(harness.remoteNotificationRegistrations(), 1);

    // The closure is dropped after its first run, so another call must do nothing and both counts
    // stay at 1.
    delegate->runDidLaunchClosure();
    harness.loop.runUntilIdle();
    EXPECT_EQ(harness.notificationCenter.authorizationRequests().size(), 1u);
    EXPECT_EQ(harness.remoteNotificationRegistrations(), 1);
}

TEST(LaunchSequence, LeavesTheNotificationQuestionToAnOnboardingStepStillAhead) {
    LaunchHarness harness;
    harness.onboardingSteps = {OnboardingStep::solutionAnimationSlide1,
                               OnboardingStep::permissionNotifications};
    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    // The closure has run by now, but the permission step is still to come, so there must be
    // neither a request nor a registration.
    harness.loop.advance(2s);
    EXPECT_TRUE(harness.notificationCenter.authorizationRequests().empty());
    EXPECT_EQ(harness.remoteNotificationRegistrations(), 0);
    EXPECT_FALSE(delegate->deepLinkManager().deepLinkToHandle);
}

TEST(LaunchSequence, ReleasesTheAppFlowOnceWhicheverSideIsReadySecond) {
    for (const bool setupFirst : {true, false}) {
        SCOPED_TRACE(setupFirst ? "setup ready first" : "post-launch closure first");
        // Each order gets a harness of its own, whose destructor clears the shared application, so
        // the second round inherits no window or delegate from the first.
        LaunchHarness harness;
        auto delegate = harness.makeDelegate();
        sys::ui::Application::shared().launch({});
        if (setupFirst) {
            harness.publishSetupReady();
            // Waits until the start-up task has taken in the ready state, which leaves the closure
            // as the one thing still missing.
            harness.loop.runUntil([&] { return delegate->startupTask().isDone(); });
        }
        harness.loop.advance(1999ms);
        EXPECT_FALSE(delegate->mainVC) << "the post-launch closure has not run yet";
        harness.loop.advance(1ms);
        if (!setupFirst) {
            // Only queued work runs here and the clock stands still. The two seconds are over, so
            // the setup alone must be holding the flow.
            harness.loop.runUntilIdle();
            EXPECT_FALSE(delegate->mainVC) << "the setup is not ready yet";
            harness.publishSetupReady();
        }
        harness.loop.runUntil([&] { return harness.log->count("coordinator.app_started") > 0; });
        ASSERT_TRUE(delegate->mainVC);
        EXPECT_EQ(delegate->window()->rootViewController(), delegate->mainVC);
        EXPECT_TRUE(delegate->mainVC->tabBar) << "no onboarding step: tabs set up at once";
        // This goes well past both the two-second closure and the ten-second connection message,
        // so a late timer that released the flow again would show up as a second event.
        harness.loop.advance(20s);
        EXPECT_EQ(harness.log->count("coordinator.app_started"), 1);
    }
}

TEST(LaunchSequence, SaysNoConnectionAfterTenSecondsAndGoesOnOnceTheSetupIsReady) {
    LaunchHarness harness;
    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    harness.publishSetupFailed();
    // The failure alone changes nothing on screen. The message is due ten seconds after launch:
    // still hidden after 9, shown after 9 + 1.
    harness.loop.advance(9s);
    auto screen = launchScreen(*delegate);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->isShowingNoConnection());
    harness.loop.advance(1s);
    EXPECT_TRUE(screen->isShowingNoConnection());
    auto root = screen->view();
    EXPECT_TRUE(sys::ui::testing::findViewWithText(root, "No connection"));
    auto retry = sys::ui::testing::findViewWithText(root, "Try again");
    ASSERT_TRUE(retry);
    ASSERT_TRUE(sys::ui::testing::tap(*retry));
    EXPECT_FALSE(screen->isShowingNoConnection());
    // The tap hid the message and began another wait, so it is back ten seconds after the tap,
    // which is twenty seconds after launch.
    harness.loop.advance(10s);
    EXPECT_TRUE(screen->isShowingNoConnection()) << "still failing: asked again";
    EXPECT_FALSE(delegate->mainVC) << "a failed setup does not release the flow";

    // The waiting start-up task picks up the ready state by itself; no second tap is needed, even
    // with the message on screen.
    harness.publishSetupReady();
    harness.loop.runUntil([&] { return delegate->mainVC != nullptr; });
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->mainVC);
}

TEST(LaunchSequence, DeclinesURLsAndClearsTheBadgeInTheBackground) {
    LaunchHarness harness;
    auto delegate = harness.makeDelegate();
    auto& application = sys::ui::Application::shared();
    application.launch({});
    EXPECT_FALSE(delegate->openURL(*sys::URL::fromString("velmora://anything"), {}));
    application.setApplicationIconBadgeNumber(3);
    // Due in 600 seconds while the test does not move the clock, so the request can disappear only
    // by being removed when the app enters the background.
    sys::notifications::NotificationRequest pending{
        "later", {}, sys::notifications::TimeIntervalTrigger{600, false}};
    harness.notificationCenter.add(pending, [](std::exception_ptr) {});
    application.enterBackground();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    // Starts at 1 so that a callback that never runs fails the check below.
    std::size_t left = 1;
    harness.notificationCenter.getPendingNotificationRequests(
        [&](const std::vector<sys::notifications::NotificationRequest>& requests) {
            left = requests.size();
        });
    EXPECT_EQ(left, 0u);
}

TEST(LaunchSequence, AdsPresentFromTheTopMostScreenAndGetAnInertPlaceholder) {
    LaunchHarness harness;
    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    auto launch = delegate->window()->rootViewController();
    EXPECT_EQ(delegate->viewControllerForPresentingAds(), launch);
    auto sheet = sys::ui::make<sys::ui::ViewController>();
    // The presenter is worked out at each call: first the root, then the sheet once it is on top.
    // The queue is drained in between so that the presentation has taken effect.
    launch->present(sheet, false);
    harness.loop.runUntilIdle();
    EXPECT_EQ(delegate->viewControllerForPresentingAds(), sheet);
    auto placeholder = delegate->bannerPlaceholder();
    EXPECT_FALSE(placeholder->isUserInteractionEnabled());
    EXPECT_EQ(placeholder->backgroundColor(), sys::ui::Color::clear());
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Follows notifications that arrive before the main screen exists, then opens one more after it is
// up. A local one is shown and, when opened, kept on the delegate; a push is not shown and leaves
// only its link.
TEST(NotificationDelegate,
     ShowsLocalNotificationsKeepsPushLinksAndOneLocalOpenedBeforeTheMainScreen) {
    LaunchHarness harness;
    auto delegate = harness.makeDelegate();
    sys::ui::Application::shared().launch({});
    // The missing trigger is what makes this one local. The push helper below sets a push trigger,
    // and even its empty payload is treated differently.
    sys::notifications::DeliveredNotification local{{"reminder", {}, std::nullopt}, {}, {}};
    unsigned shown = 0;
    delegate->willPresent(harness.notificationCenter, local,
                          [&](unsigned options) { shown = options; });
    using namespace sys::notifications::presentationOption;
    EXPECT_EQ(shown, badge | sound | alert);
    bool completed = false;
    delegate->didReceive(harness.notificationCenter, local, "open", [&] { completed = true; });
    EXPECT_TRUE(completed);
    ASSERT_TRUE(delegate->localNotificationToHandle);
    EXPECT_EQ(delegate->localNotificationToHandle->request.identifier, "reminder");
    // Only the opening reached the messaging part; showing the same notification in the foreground
    // added nothing.
    EXPECT_EQ(harness.appServices.receivedMessages().size(), 1u);

    // Push notifications, in the foreground or opened: never shown, their link pending, the
    // latest one winning; one without a link leaves the pending one.
    const auto push = [](std::string identifier, sys::notifications::UserInfo userInfo) {
        sys::notifications::NotificationContent content;
        content.userInfo = std::move(userInfo);
        return sys::notifications::DeliveredNotification{
            {std::move(identifier), std::move(content),
             sys::notifications::PushNotificationTrigger{}},
            {},
            {}};
    };
    struct Case {
        sys::notifications::DeliveredNotification notification;
        bool opened;
        std::optional<std::string> pending;
    };
    // The pending link after each row is /a, still /a because "plain" has no payload, then /b, and
    // still /b because a number under dl is not a link. The first two arrive in the foreground and
    // the last two are opened.
    const std::vector<Case> cases{
        {push("first", {{std::string("dl"), {std::string("https://velmora.app/a")}}}), false,
         "https://velmora.app/a"},
        {push("plain", {}), false, "https://velmora.app/a"},
        {push("second", {{std::string("dl"), {std::string("https://velmora.app/b")}}}), true,
         "https://velmora.app/b"},
        {push("number", {{std::string("dl"), {std::int64_t{4}}}}), true, "https://velmora.app/b"},
    };
    for (const auto& [notification, opened, pending] : cases) {
        if (opened) {
            delegate->didReceive(harness.notificationCenter, notification, "open", [] {});
        } else {
            // Set to a value other than 0, so that the 0 expected below can come only from the
            // callback.
            shown = 7;
            delegate->willPresent(harness.notificationCenter, notification,
                                  [&](unsigned options) { shown = options; });
            EXPECT_EQ(shown, 0u) << notification.request.identifier;
        }
        ASSERT_TRUE(delegate->deepLinkManager().deepLinkToHandle);
        EXPECT_EQ(delegate->deepLinkManager().deepLinkToHandle->absoluteString(), pending)
            << notification.request.identifier;
        // A push, shown or opened, must not replace the local notification kept earlier.
        EXPECT_EQ(delegate->localNotificationToHandle->request.identifier, "reminder");
    }
    // The messaging part got the payload of each opened notification, and of a remote one.
    std::optional<tilvane::BackgroundFetchResult> fetched;
    const sys::notifications::UserInfo remote{{std::string("campaign"), {std::string("spring")}}};
    delegate->handleRemoteNotification(
        remote, [&](tilvane::BackgroundFetchResult result) { fetched = result; });
    EXPECT_EQ(fetched, tilvane::BackgroundFetchResult::newData);
    const auto received = harness.appServices.receivedMessages();
    // The four are the reminder, the two opened pushes and the remote payload. The foreground
    // pushes add none, so entries 1 and 2 belong to cases 2 and 3. The assertion stops the test
    // before the indexing if the count is wrong.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[1], cases[2].notification.request.content.userInfo);
    EXPECT_EQ(received[2], cases[3].notification.request.content.userInfo);
    EXPECT_EQ(received[3], remote);

    // Supplies both conditions, so the flow runs through to the main screen.
    harness.publishSetupReady();
    harness.loop.advance(2s);
    harness.loop.runUntil([&] { return harness.log->count("coordinator.app_started") > 0; });
    EXPECT_FALSE(delegate->localNotificationToHandle) << "dropped when the onboarding finished";
    // With the main screen up, an opened local notification is no longer kept for later.
    delegate->didReceive(harness.notificationCenter, local, "open", [] {});
    EXPECT_FALSE(delegate->localNotificationToHandle);
}

} // namespace
} // namespace velmora
