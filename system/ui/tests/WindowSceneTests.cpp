/*
 * Takes a scene through its life with the application: connecting it, making windows, finding the
 * key one, losing a window and being disconnected.
 */
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/WindowScene.hpp"

#include <gtest/gtest.h>

namespace sys::ui {
namespace {

TEST(WindowSceneTests, ScenesHoldTheirWindowsAndFindTheKeyOne) {
    sys::TestMainLoop loop;
    auto& application = Application::shared();
    // The application is shared, so windows and scenes left by earlier tests must go before the
    // count below.
    application.removeAllWindows();
    const auto scene = std::make_shared<WindowScene>();
    application.connectScene(scene);
    ASSERT_EQ(application.connectedScenes().size(), 1u);
    const auto first = scene->makeWindow();
    auto second = scene->makeWindow();
    EXPECT_EQ(scene->keyWindow(), nullptr);
    second->makeKeyAndVisible();
    EXPECT_EQ(scene->keyWindow(), second);
    EXPECT_EQ(scene->windows(), (std::vector<std::shared_ptr<Window>>{first, second}));
    // Dropping the test's reference is enough to take the window off the scene's list, even though
    // it was the key window.
    second.reset();
    EXPECT_EQ(scene->windows(), std::vector<std::shared_ptr<Window>>{first});
    application.removeAllWindows();
    EXPECT_TRUE(application.connectedScenes().empty());
}

} // namespace
} // namespace sys::ui
