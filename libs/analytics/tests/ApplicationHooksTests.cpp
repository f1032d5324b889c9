/*
 * Drives the shared application object through launch, background and foreground, and checks that
 * the live session listener, background checker and background task scheduler follow it. The
 * handlers are attached after launch, so the counters see only the transitions made later in the
 * test.
 */
#include "libs/analytics/Sources/Core/BackgroundChecker.hpp"
#include "libs/analytics/Sources/Core/BackgroundTaskScheduler.hpp"
#include "libs/analytics/Sources/Core/SessionListener.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"

#include <gtest/gtest.h>

namespace vesko {
namespace {

TEST(ApplicationHooks, FollowTheApplicationStateNotificationsAndBackgroundTasks) {
    sys::TestMainLoop loop;
    auto& application = sys::ui::Application::shared();
    application.launch();
    auto listener = SessionListener::live(SessionListener::Notifications::defaultCenter());
    int starts = 0;
    int ends = 0;
    const auto startToken = listener.onSessionStart([&] { ++starts; });
    const auto endToken = listener.onSessionEnd([&] { ++ends; });
    const auto checker = BackgroundChecker::live();

    EXPECT_FALSE(checker.isInBackground());
    application.enterBackground();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(checker.isInBackground());

    const auto tasks = BackgroundTaskScheduler::live();
    const auto task = tasks.beginBackgroundTask([] {});
    EXPECT_NE(task, backgroundTaskInvalid);
    EXPECT_EQ(application.runningBackgroundTasks().size(), 1u);
    // Ending by the returned identifier must take the task out of the application's running list,
    // which held exactly this one.
    tasks.endBackgroundTask(task);
    EXPECT_TRUE(application.runningBackgroundTasks().empty());

    application.enterForeground();
    EXPECT_EQ(starts, 1);
    listener.detachSessionStart(startToken);
    listener.detachSessionEnd(endToken);
    application.enterBackground();
    EXPECT_EQ(ends, 1) << "a detached handler is not called";
    // The application object is shared by the process, so the test leaves it in the foreground.
    application.enterForeground();
}

} // namespace
} // namespace vesko
