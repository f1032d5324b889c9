/*
 * Checks the sheet that lists a solution's steps: its rows, its fades and title position, and how
 * it closes on phones and on tablets. `loadedSteps` takes a presenter through the whole path, from
 * showing it and asking for steps to delivering them, and returns the one the page owner was told
 * to present. Each test builds a content view over that presenter and gives it the controller it
 * is to dismiss. Closing is animated, so the test clock has to move on before the result is read.
 */
#include "Velmora/Main/PageSheetContainerController.hpp"
#include "Velmora/Solutions/SolutionSectionPresenter.hpp"
#include "Velmora/Solutions/StepCell.hpp"
#include "Velmora/Solutions/WolframStepsContentView.hpp"
#include "Velmora/Solutions/tests/SolutionListHarness.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;

void save(View& view, const char* name) {
    const auto faults = sys::ui::testing::takePicture(view, name);
    EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
}

// Changes the device's idiom for the length of a scope. The device is shared by the whole process,
// so the old value must come back even when an assertion leaves the test early; `saved` is read
// before the constructor's body overwrites it.
struct IdiomSetting {
    explicit IdiomSetting(UserInterfaceIdiom idiom)
        : saved(Device::current().userInterfaceIdiom()) {
        Device::current().setUserInterfaceIdiom(idiom);
    }
    ~IdiomSetting() { Device::current().setUserInterfaceIdiom(saved); }
    UserInterfaceIdiom saved;
};

// The page's steps presenter after a successful load of `steps`: the one the sheet shows.
std::shared_ptr<SolutionWithStepsSectionPresenter> loadedSteps(testing::SolutionListHarness& page,
                                                               std::vector<SolutionStep> steps) {
    // The request has to be made before the steps are delivered, and the loop then runs to carry
    // them to the owner.
    auto presenter = page.stepsPresenter("Solution", "x^2-5x+6=0");
    page.show({presenter});
    presenter->showSteps();
    page.steps.succeed(std::move(steps));
    page.loop.runUntilIdle();
    // Null when the owner was not asked to present anything, which callers assert against.
    return page.owner->presented.empty() ? nullptr : page.owner->presented.back();
}

TEST(WolframStepsContentView, ShowsTheFormulaAndOneNumberedRowPerStepAndCloses) {
    PangoTextEngine::install();
    testing::SolutionListHarness page;
    // The lower inset of 34 returns below in the height of the bottom fade.
    page.window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    auto sheetSteps = loadedSteps(
        page, {{"Factor the left side:", "(x-2)(x-3)=0", "(x - 2) (x - 3) = 0"},
               {"Set each factor to zero:", "x-2=0\\quad\\text{or}\\quad x-3=0", "x - 2 = 0"},
               {"Solve:", "x=2\\quad\\text{or}\\quad x=3", "x = 2 or x = 3"}});
    ASSERT_TRUE(sheetSteps);
    auto content = make<WolframStepsContentView>(sheetSteps);
    auto sheet = make<PageSheetContainerController>(content);
    // The sheet is built around the content, so the content can learn its controller only
    // afterwards.
    content->controller = sheet;
    sheet->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    page.window->rootViewController()->present(sheet, false);
    page.loop.runUntilIdle();
    page.loop.advance(std::chrono::seconds(1));
    page.window->layoutIfNeeded();

    ASSERT_TRUE(content->adapter);
    // Item 0 is the formula and items 1 to 3 are the steps, so the item number is also the step
    // number.
    EXPECT_EQ(content->collectionView->numberOfItems(0), 4);
    for (long item = 1; item <= 3; ++item) {
        auto step =
            std::dynamic_pointer_cast<StepCell>(content->collectionView->cellForItem({0, item}));
        ASSERT_TRUE(step) << item;
        EXPECT_EQ(step->stepNumberTxt->text(), "Step " + std::to_string(item));
    }
    EXPECT_TRUE(
        sys::ui::testing::findView(page.window, WolframStepsContentView::grabberIdentifier));
    EXPECT_FALSE(sys::ui::testing::findView(page.window, WolframStepsContentView::closeIdentifier));
    // The fade is 96 points plus the lower inset, 130 in all; the tablet test sets no insets and
    // expects 96.
    EXPECT_EQ(content->bottomFadeHeight(), 96 + 34);
    EXPECT_EQ(content->topFadeHeight(), 68);
    // The title sits 12 points below the middle of the 68-point top fade, at 46.
    EXPECT_EQ(content->titleLabel->frame().midY(), 68.0 / 2 + 12);
    save(*page.window, "solution-steps.png");

    auto action =
        sys::ui::testing::findView(page.window, WolframStepsContentView::actionIdentifier);
    ASSERT_TRUE(action);
    ASSERT_TRUE(sys::ui::testing::tap(*action));
    // The controller is let go once the sheet has slid away, so the clock must pass the animation
    // first.
    page.loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(page.window->rootViewController()->presentedViewController(), nullptr)
        << "dismissed after the sheet slid away";
}

TEST(WolframStepsContentView, TabletsGetACloseButtonAndNoGrabber) {
    testing::SolutionListHarness page;
    // Set before the content view is made, which picks a close button or a grabber by the idiom.
    IdiomSetting tablet(UserInterfaceIdiom::pad);
    auto sheetSteps = loadedSteps(page, {{"", "x=1", "x = 1"}});
    ASSERT_TRUE(sheetSteps);
    // A plain controller takes the place of the sheet here, and the content is laid out by hand at
    // 375 × 400.
    auto presenter = make<ViewController>();
    page.window->rootViewController()->present(presenter, false);
    page.loop.runUntilIdle();
    auto content = make<WolframStepsContentView>(sheetSteps);
    content->setFrame(Rect{{0, 100}, {375, 400}});
    presenter->view()->addSubview(content);
    content->layoutIfNeeded();
    ASSERT_TRUE(content->closeButton);
    EXPECT_FALSE(content->grabber);
    EXPECT_EQ(content->closeButton->frame().size, (Size{24, 24}));
    EXPECT_EQ(content->bottomFadeHeight(), 96);
    // On a tablet the title is centred in 56 points, at 28, without the extra 12.
    EXPECT_EQ(content->titleLabel->frame().midY(), 56.0 / 2);

    content->controller = presenter;
    ASSERT_TRUE(sys::ui::testing::tap(*content->closeButton));
    page.loop.advance(std::chrono::seconds(1));
    EXPECT_EQ(page.window->rootViewController()->presentedViewController(), nullptr);

    auto other =
        make<WolframStepsContentView>(std::make_shared<SolutionSectionPresenter>("a", "b", "c"));
    EXPECT_FALSE(other->adapter) << "only a steps presenter gets a list";
    // No controller was set on this view, and the call just has to return.
    other->closeAction();
}

} // namespace
} // namespace velmora
