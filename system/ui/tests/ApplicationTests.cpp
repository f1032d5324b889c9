/*
 * Exercises the shared application object: its state changes, background tasks, URL calls and
 * window list, and the storyboard registry beside it. Because that object outlives each test, the
 * tests clear or restore what they change, partly in TearDown and partly in their own bodies. Time
 * and queued work move only when a test advances or drains the fixture's loop, so a 30-second
 * limit is checked without waiting.
 */
#include "system/foundation/NotificationCenter.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Storyboard.hpp"
#include "system/ui/Window.hpp"

#include <chrono>
#include <gtest/gtest.h>

namespace sys::ui {
namespace {

using namespace std::chrono_literals;

class ApplicationTests : public ::testing::Test {
protected:
    // Windows and the delegate would otherwise stay in the shared application and reach the next
    // test.
    void TearDown() override {
        Application::shared().removeAllWindows();
        Application::shared().setDelegate(nullptr);
    }
    sys::TestMainLoop loop;
};

TEST_F(ApplicationTests, StateChangesCallTheDelegateThenPost) {
    struct Delegate : ApplicationDelegate {
        std::vector<std::string>* log;
        void willResignActive() override { log->push_back("delegate.willResignActive"); }
        void didEnterBackground() override { log->push_back("delegate.didEnterBackground"); }
        void willEnterForeground() override { log->push_back("delegate.willEnterForeground"); }
        void didBecomeActive() override { log->push_back("delegate.didBecomeActive"); }
    };
    std::vector<std::string> log;
    auto delegate = std::make_shared<Delegate>();
    delegate->log = &log;
    auto& application = Application::shared();
    application.setDelegate(delegate);
    application.launch();
    // Drops whatever launching logged, so the list starts with the move to the background.
    log.clear();
    // Writes to the same log as the delegate, which is what makes the order between a delegate
    // call and its notification visible.
    auto token = sys::NotificationCenter::defaultCenter().addObserver(
        "", &application, [&](const sys::Notification& n) { log.push_back(n.name); });

    application.enterBackground();
    EXPECT_EQ(application.applicationState(), ApplicationState::background);
    application.enterForeground();
    EXPECT_EQ(application.applicationState(), ApplicationState::active);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "delegate.willResignActive", ApplicationNotification::willResignActive,
                       "delegate.didEnterBackground", ApplicationNotification::didEnterBackground,
                       "delegate.willEnterForeground", ApplicationNotification::willEnterForeground,
                       "delegate.didBecomeActive", ApplicationNotification::didBecomeActive}));
}

TEST_F(ApplicationTests, BackgroundTasksExpireThirtySecondsIntoTheBackground) {
    auto& application = Application::shared();
    application.launch();
    int expired = 0;
    BackgroundTaskIdentifier task = invalidBackgroundTask;
    // The handler captures the variable by reference, so when it runs later it sees the identifier
    // assigned here, not the invalid one it held before.
    task = application.beginBackgroundTask("upload", [&] {
        ++expired;
        application.endBackgroundTask(task);
    });
    // Ended before the application leaves the foreground, so its handler must not run: the count
    // below stays at 1, not 2.
    const auto ended = application.beginBackgroundTask("quick", [&] { ++expired; });
    application.endBackgroundTask(ended);

    application.enterBackground();
    loop.advance(29s);
    EXPECT_EQ(expired, 0);
    // Completes the 30 seconds, 29 + 1, so the limit is hit exactly and not a second early.
    loop.advance(1s);
    EXPECT_EQ(expired, 1);
    EXPECT_TRUE(application.runningBackgroundTasks().empty());
    application.enterForeground();
}

TEST_F(ApplicationTests, URLsOpenThroughSchemeHandlersAndEveryCallIsRecorded) {
    auto& application = Application::shared();
    // The record is kept in the shared application, and the count and index below need it to start
    // empty.
    application.clearURLCalls();
    std::vector<std::string> opened;
    application.setSchemeHandler("mailto", [&](const sys::URL& url) {
        opened.push_back(url.absoluteString());
        return true;
    });
    const auto mail = *sys::URL::fromString("mailto:help@example.com");
    const auto other = *sys::URL::fromString("googlegmail://co?to=x");
    EXPECT_TRUE(application.canOpenURL(mail));
    EXPECT_FALSE(application.canOpenURL(other));
    std::optional<bool> answer;
    application.open(other, {}, [&](bool ok) { answer = ok; });
    application.open(mail);
    loop.runUntilIdle();

    // An optional that was never set does not equal false, so this also proves that the completion
    // was called.
    EXPECT_EQ(answer, false);
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:help@example.com"}));
    // Queries count as well as opens: the two canOpenURL calls are entries 0 and 1, the refused
    // open is 2 and the mail is 3.
    ASSERT_EQ(application.urlCalls().size(), 4u);
    EXPECT_EQ(application.urlCalls()[2].kind, Application::URLCall::Kind::open);
    EXPECT_FALSE(application.urlCalls()[2].answer);
    // The handler refers to a local vector, so it must not stay registered after this test.
    application.removeSchemeHandler("mailto");
}

TEST_F(ApplicationTests, WindowsAreOrderedByLevelAndOneIsKey) {
    auto alert = make<Window>();
    alert->setWindowLevel(WindowLevel::alert + 1);
    auto main = make<Window>();
    alert->makeKeyAndVisible();
    main->makeKeyAndVisible();
    const auto windows = Application::shared().windows();
    ASSERT_EQ(windows.size(), 2u);
    // The alert window was made and shown first yet comes last, so the level decides the order.
    EXPECT_EQ(windows[0], main);
    EXPECT_EQ(windows[1], alert);
    EXPECT_TRUE(main->isKeyWindow());
    EXPECT_FALSE(alert->isKeyWindow());
    main->setWindowHidden(true);
    EXPECT_EQ(Application::shared().windows().size(), 1u);
    // Hiding the key window leaves no key window; the visible alert window does not take over.
    EXPECT_EQ(Application::shared().keyWindow(), nullptr);
}

TEST_F(ApplicationTests, StoryboardsInstantiateRegisteredScenes) {
    Storyboard::registerScene("History", "History", [] { return make<ViewController>(); });
    auto scene = Storyboard::named("History").instantiateViewController("History");
    EXPECT_NE(scene, nullptr);
    // The first controller is still held, so a different pointer proves that the scene was built
    // anew.
    EXPECT_NE(Storyboard::named("History").instantiateInitialViewController(), scene);
    // In this style the child process runs the test again from its start, so the scene registered
    // above exists there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Storyboard::named("Missing"), "Could not find a storyboard named 'Missing'");
    EXPECT_DEATH(Storyboard::named("History").instantiateViewController("Nope"),
                 "doesn't contain a view controller with identifier 'Nope'");
    // Scenes are registered globally, so they are cleared for later tests.
    Storyboard::removeAll();
}

} // namespace
} // namespace sys::ui
