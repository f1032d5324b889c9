// A test over the app's key window (a plain root screen) with no menu presented; afterwards it
// drops what the live menu presented and every window.
#pragma once

#include "libs/staff_menu/Implementation/SecretMenuLive.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace secretmenu::testing {

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear();
        window = sys::ui::make<sys::ui::Window>();
        window->setRootViewController(sys::ui::make<sys::ui::ViewController>());
        window->makeKeyAndVisible();
        sys::ui::testing::pump();
    }
    void TearDown() override { clear(); }

    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window;

private:
    static void clear() {
        presentationManagerSlot().reset();
        sys::ui::Application::shared().removeAllWindows();
    }
};

} // namespace secretmenu::testing
