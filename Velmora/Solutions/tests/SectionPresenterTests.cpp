/*
 * Follows the section presenters through loading, success, failure and retry, with requests that
 * the test itself ends. A test usually shows a presenter on the harness page, taps a button or
 * calls loadImage, ends the pending request with succeed or fail, and then runs the loop so that
 * the result reaches the entities and cells. The counts of subscriptions and disposals tell
 * whether a request was started, repeated or cancelled.
 */
#include "Velmora/Shared/Snackbar.hpp"
#include "Velmora/Solutions/SolutionImageCell.hpp"
#include "Velmora/Solutions/tests/SolutionListHarness.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using State = SeeStepsButtonEntity::State;

// Reads the last row, so the presenter must have at least one. If that row is not the button, the
// answer is expanded, which no test here expects, so the comparison fails instead of a null being
// read.
State buttonState(const SectionPresenter& presenter) {
    const auto button = rowEntity<SeeStepsButtonEntity>(presenter.entities().back());
    return button ? button->state : State::expanded;
}

// Tells whether the button was found and took the tap. The loop runs in either case, so the
// effects of a tap are in place on return.
bool tapSeeSteps(testing::SolutionListHarness& page) {
    auto button = sys::ui::testing::findView(page.window, SeeStepsButtonCell::buttonIdentifier);
    const bool tapped = button && sys::ui::testing::tap(*button);
    page.loop.runUntilIdle();
    return tapped;
}

// Gives no value when there is no bar, when its label is gone or when the label has no text, so
// callers can compare directly with nullopt.
std::optional<std::string> shownMessage(const testing::SolutionListHarness& page) {
    auto bar = std::dynamic_pointer_cast<Snackbar>(page.window->viewWithTag(Snackbar::viewTag));
    auto label = bar ? bar->label.lock() : nullptr;
    return label ? label->text() : std::nullopt;
}

TEST(SolutionWithStepsSectionPresenter, WithoutAConnectionTheRowsStayAndTheUserIsTold) {
    testing::SolutionListHarness page;
    auto steps = page.stepsPresenter("Solution", "x=2");
    page.show({steps});
    page.connected = false;
    const auto before = steps->entities();
    ASSERT_TRUE(tapSeeSteps(page));
    // The connection is checked before asking: no request is started, rather than one that fails.
    EXPECT_EQ(page.steps.subscriptions(), 0);
    EXPECT_EQ(rowEntity<HeaderEntity>(steps->entities()[0]), rowEntity<HeaderEntity>(before[0]))
        << "rows unchanged";
    EXPECT_EQ(shownMessage(page), sys::Bundle::main().localizedString("internetNotConnectedMsg"));
    page.loop.advance(std::chrono::milliseconds(4500));
    EXPECT_EQ(shownMessage(page), std::nullopt) << "the message goes after 4.5 s";
}

TEST(SolutionWithStepsSectionPresenter, LoadsOnceAndOpensTheStepsNumberedFromOne) {
    testing::SolutionListHarness page;
    // The brackets mark text that went through the translator. An empty title stays empty, which
    // is what the second and third step expect.
    page.translateTitle = [](std::string title) {
        return title.empty() ? title : "[" + title + "]";
    };
    auto steps = page.stepsPresenter("Solution", "x^2=4");
    page.show({steps});

    ASSERT_TRUE(tapSeeSteps(page));
    EXPECT_EQ(buttonState(*steps), State::loading);
    EXPECT_TRUE(steps->isStarted());
    auto button = std::dynamic_pointer_cast<SeeStepsButtonCell>(page.list->cellForItem({0, 2}));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->seeStepsBtn->title(normalState), "Solving...");
    EXPECT_FALSE(button->seeStepsBtn->isEnabled());
    // The result is ignored because the button is disabled by now. The direct showSteps call then
    // goes past the button and shows that the presenter itself refuses a second request.
    tapSeeSteps(page);
    steps->showSteps();
    EXPECT_EQ(page.steps.subscriptions(), 1) << "a second tap while loading does nothing";

    page.steps.succeed(
        {{"Take roots:", "x=\\pm 2", "x = ±2"}, {"", "x=2", "x = 2"}, {"", "x=-2", "x = -2"}});
    page.loop.runUntilIdle();
    EXPECT_EQ(buttonState(*steps), State::collapsed);
    EXPECT_FALSE(steps->isStarted());
    ASSERT_EQ(page.owner->presented.size(), 1u);
    const auto& sheet = page.owner->presented[0];
    ASSERT_EQ(sheet->entities().size(), 4u) << "the formula, then one row per step";
    EXPECT_EQ(rowEntity<SolutionTextEntity>(sheet->entities()[0])->latex, "x^2=4");
    const std::vector<std::pair<std::string, std::optional<std::string>>> expected{
        {"Step 1", "[Take roots:]"}, {"Step 2", ""}, {"Step 3", ""}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Entity 0 is the formula, so the step at index i sits one row further down: Step 1 is
        // entity 1.
        const auto step = rowEntity<StepEntity>(sheet->entities()[i + 1]);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->number, expected[i].first);
        EXPECT_EQ(step->description, expected[i].second) << "titles come translated";
    }
    EXPECT_EQ(rowEntity<StepEntity>(sheet->entities()[2])->latex, "x=2");
    // The presenter made for the sheet has no living delegate, unlike the one in the page's list.
    EXPECT_TRUE(sheet->delegate.expired());

    sheet->showSteps();
    EXPECT_EQ(page.steps.subscriptions(), 1) << "a presenter holding steps asks nothing";
}

TEST(SolutionWithStepsSectionPresenter, AFailedLoadCollapsesWithItsMessageAndCanBeTriedAgain) {
    testing::SolutionListHarness page;
    auto steps = page.stepsPresenter("Solution", "x=2");
    page.show({steps});
    ASSERT_TRUE(tapSeeSteps(page));
    page.steps.fail("No steps");
    page.loop.runUntilIdle();
    // Back to collapsed rather than stuck in loading, which is what lets the next tap start a new
    // request.
    EXPECT_EQ(buttonState(*steps), State::collapsed);
    EXPECT_EQ(shownMessage(page), sys::Bundle::main().localizedString("stepsFailedMsg"));
    EXPECT_TRUE(page.owner->presented.empty());

    ASSERT_TRUE(tapSeeSteps(page));
    EXPECT_EQ(page.steps.subscriptions(), 2) << "no automatic retry; the next tap asks again";
    EXPECT_EQ(buttonState(*steps), State::loading);
}

TEST(SolutionWithStepsSectionPresenter, AResultAfterThePageIsGoneIsStillHandled) {
    testing::SolutionListHarness page;
    auto steps = page.stepsPresenter("Solution", "x=2");
    page.show({steps});
    ASSERT_TRUE(tapSeeSteps(page));
    std::weak_ptr<SolutionWithStepsSectionPresenter> watched = steps;
    // The presenter's owners are dropped in turn: the adapter's items, the list's rows and then
    // the test's own pointer. What still holds it afterwards is the running request.
    page.adapter->items.reset();
    page.list->reloadData();
    steps.reset();
    EXPECT_FALSE(watched.expired()) << "the running request keeps its presenter";
    page.steps.succeed({{"", "x=2", "x = 2"}});
    page.loop.runUntilIdle();
    EXPECT_EQ(page.owner->presented.size(), 1u);
    // The recorder keeps its observers after delivery, so the presenter can go only if the
    // finished request lets go of it.
    EXPECT_TRUE(watched.expired());
}

TEST(SolutionImageSectionPresenter, SpinnerErrorRetryAndAPictureLoadedOnce) {
    testing::SolutionListHarness page;
    auto image = page.imagePresenter("Plot", Size{400, 200});
    page.show({image});
    auto cell = std::dynamic_pointer_cast<SolutionImageCell>(page.list->cellForItem({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->indicator->isAnimating()) << "loading until the download ends";
    EXPECT_TRUE(page.requestedImages.empty()) << "the page starts the download, not the list";

    // Called by hand in place of the page; the failure below goes to this first download.
    image->loadImage();
    page.images.fail("status 404");
    page.loop.runUntilIdle();
    EXPECT_TRUE(image->imageEntity()->loadingFailed);
    EXPECT_FALSE(cell->errorLabel->isHidden());
    EXPECT_EQ(cell->errorLabel->text(),
              sys::Bundle::main().localizedString("solution.error.label"));
    ASSERT_FALSE(cell->retryBtn->isHidden());

    ASSERT_TRUE(sys::ui::testing::tap(*cell->retryBtn));
    page.loop.runUntilIdle();
    EXPECT_EQ(page.requestedImages.size(), 2u);
    EXPECT_FALSE(image->imageEntity()->loadingFailed);
    EXPECT_TRUE(cell->indicator->isAnimating()) << "the retry shows the spinner again";
    EXPECT_TRUE(cell->retryBtn->isHidden());

    // The third download. The failed first one and the running retry account for the two
    // disposals, and since results go to the latest subscriber, the picture below reaches this
    // one.
    image->loadImage();
    EXPECT_EQ(page.images.disposals(), 2) << "a new download cancels the running one";
    page.images.succeed(std::make_shared<const Image>(Size{400, 200}, 1));
    page.loop.runUntilIdle();
    EXPECT_FALSE(cell->solutionImg->isHidden());
    EXPECT_EQ(cell->solutionImg->image(), image->imageEntity()->image);
    // The count stays at 3 because the entity already holds its picture.
    image->loadImage();
    EXPECT_EQ(page.requestedImages.size(), 3u) << "a loaded picture is not downloaded again";
}

TEST(SolutionImageSectionPresenter, ASectionThatGoesCancelsItsDownload) {
    testing::SolutionListHarness page;
    auto image = page.imagePresenter("Plot", Size{400, 200});
    image->loadImage();
    // Drops the last owner while the download runs. Unlike the request for steps, the download
    // does not keep its presenter alive, so the presenter's end disposes the subscription.
    image.reset();
    EXPECT_EQ(page.images.disposals(), 1) << "nobody is left to show the picture";
}

} // namespace
} // namespace velmora
