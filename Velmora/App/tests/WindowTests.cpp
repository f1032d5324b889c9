/*
 * Tests two windows on a loop whose time the test moves by hand. A hit test on VLWindow turns the
 * application's idle timer off for a limited time, and AppWindow hands out a toast manager that
 * removes the toasts it holds.
 */
#include "Velmora/App/AppWindow.hpp"
#include "Velmora/App/VLWindow.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace std::chrono_literals;

TEST(VLWindow, EveryTouchKeepsTheDeviceAwakeUntil270SecondsAfterTheLast) {
    sys::TestMainLoop loop;
    auto& application = sys::ui::Application::shared();
    auto window = sys::ui::make<VLWindow>(sys::ui::Rect{{0, 0}, {320, 480}});
    window->hitTest({10, 10}, nullptr);
    loop.advance(200s);
    // The first touch alone would run out at 270 s. This one at 200 s moves the end to 470 s, so
    // the device is still kept awake at 469 s and released one second later.
    window->hitTest({10, 10}, nullptr);
    EXPECT_TRUE(application.isIdleTimerDisabled());
    loop.advance(269s);
    EXPECT_TRUE(application.isIdleTimerDisabled());
    EXPECT_TRUE(window->idleTimer().has_value());
    loop.advance(1s);
    EXPECT_FALSE(application.isIdleTimerDisabled());
    EXPECT_FALSE(window->idleTimer().has_value());
}

TEST(AppWindow, KeepsOneToastStackAndDismissesOnlyItsOwnToasts) {
    sys::TestMainLoop loop;
    auto window = sys::ui::make<AppWindow>(sys::ui::Rect{{0, 0}, {320, 480}});
    auto manager = window->toastManager();
    EXPECT_EQ(manager, window->toastManager());
    // A reference cast throws when the manager is of another type, so the test can't go on with a
    // wrong one.
    auto& stack = dynamic_cast<ToastManager&>(*manager);
    auto toast = sys::ui::make<sys::ui::View>();
    stack.addArrangedSubview(toast);
    auto stranger = sys::ui::make<sys::ui::View>();
    // A view that was never added must be accepted without disturbing the stack.
    manager->dismiss(stranger);
    manager->dismiss(toast);
    // The dismissal is checked once the loop is idle: the toast is then out of the stack, without
    // a superview and fully faded.
    loop.runUntilIdle();
    EXPECT_TRUE(stack.arrangedSubviews().empty());
    EXPECT_FALSE(toast->superview());
    EXPECT_EQ(toast->alpha(), 0);
}

} // namespace
} // namespace velmora
