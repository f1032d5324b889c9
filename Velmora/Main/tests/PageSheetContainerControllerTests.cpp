/*
 * Drives a sheet over a root screen and checks which downward drags close it and how a close that
 * is called off is undone. The harness presents the sheet and runs the loop until it rests, so a
 * gesture starts on a sheet that is fully shown. Results are read from the root's presented
 * controller and from the sheet's offset and alpha.
 */
#include "Velmora/Main/PageSheetContainerController.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct SheetHarness {
    SheetHarness() {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        sheet->setModalPresentationStyle(sys::ui::ModalPresentationStyle::overCurrentContext);
        root->present(sheet, false);
        loop.runUntilIdle();
    }
    // Declared first: members are destroyed in reverse order, so the loop is there before the
    // window and controllers are made and outlives them.
    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {400, 800}});
    std::shared_ptr<sys::ui::ViewController> root = sys::ui::make<sys::ui::ViewController>();
    std::shared_ptr<PageSheetContainerController> sheet =
        sys::ui::make<PageSheetContainerController>(sys::ui::make<sys::ui::View>());
};

TEST(PageSheetContainerController, ClosesOnAFlickOrPastHalfTheScreenAndSpringsBackOtherwise) {
    struct Case {
        const char* name;
        double distance;
        int steps;
        bool closes;
    };
    // The window is 800 high, so 392 is 49 % and 400 is exactly 50 %, which already closes. The
    // flick covers 120, just 15 %, but in 5 steps instead of 80, so its speed closes the sheet.
    const std::vector<Case> cases{
        {"slow drag to 49 %", 392, 80, false},
        {"slow drag to 50 %", 400, 80, true},
        {"short fast flick", 120, 5, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SheetHarness harness;
        ASSERT_FALSE(harness.sheet->containerView->isHidden()) << "slid in on appearing";
        sys::ui::testing::pan(*harness.sheet->containerView, {0, testCase.distance},
                              testCase.steps);
        harness.loop.runUntilIdle();
        EXPECT_EQ(harness.root->presentedViewController() == nullptr, testCase.closes);
        if (!testCase.closes) {
            EXPECT_EQ(harness.sheet->containerView->frame().origin.y, 0);
            EXPECT_EQ(harness.sheet->view()->alpha(), 1);
        }
    }
}

TEST(PageSheetContainerController, PutsAnInterruptedCloseBackFullyVisible) {
    SheetHarness harness;
    harness.sheet->close([](bool) {});
    harness.loop.runUntilIdle();
    // Run to its end, the close animation stops at alpha 0.1, not 0; finishClosing(false) then has
    // to restore both alpha and offset.
    EXPECT_NEAR(harness.sheet->view()->alpha(), 0.1, 1e-9);
    harness.sheet->finishClosing(false);
    EXPECT_EQ(harness.sheet->view()->alpha(), 1);
    EXPECT_EQ(harness.sheet->containerView->frame().origin.y, 0);
    EXPECT_EQ(harness.root->presentedViewController(), harness.sheet);
}

} // namespace
} // namespace velmora
