// The fixture of the tests of presented screens (alerts, the share sheet): a phone-sized window
// with its safe area and a white root screen to present from, laid out with the text engine
// that draws it, and a picture's pixels to look at.
#pragma once

#include "system/runtime/MainLoop.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <array>
#include <gtest/gtest.h>

namespace sys::ui::testing {

class PresentedScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        PangoTextEngine::install();
        window = make<Window>(Rect{{0, 0}, {390, 700}});
        window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
        root = make<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        root->view()->setBackgroundColor(Color::white());
        pump();
    }
    void TearDown() override {
        Application::shared().removeAllWindows();
        TextMeasurer::setCurrent(nullptr);
    }

    Rect inWindow(const std::shared_ptr<View>& view) const {
        return view->convert(view->bounds(), window.get());
    }
    // The red, green, blue and alpha of the pixel at `at` (in pixels).
    static std::array<int, 4> pixel(const Image& picture, Point at) {
        const auto width = static_cast<std::size_t>(picture.pixelWidth());
        const std::size_t offset =
            (static_cast<std::size_t>(at.y) * width + static_cast<std::size_t>(at.x)) * 4;
        return {picture.pixels()[offset], picture.pixels()[offset + 1],
                picture.pixels()[offset + 2], picture.pixels()[offset + 3]};
    }

    sys::TestMainLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
};

} // namespace sys::ui::testing
