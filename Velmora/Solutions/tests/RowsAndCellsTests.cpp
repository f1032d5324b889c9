/*
 * Checks the rows of a solution one cell at a time, without a list around them: measured sizes,
 * what each entity state shows or hides, the taps passed to the delegate, shared button images and
 * the encoded form of a step. Cells are configured directly and often several times in a row, as
 * happens when a list reuses them, so an expectation can also depend on what an earlier step in
 * the same test left behind.
 */
#include "Velmora/Articles/Views/ViewExtensions.hpp"
#include "Velmora/Solutions/ButtonLooks.hpp"
#include "Velmora/Solutions/LatexLabel.hpp"
#include "Velmora/Solutions/RowEntities.hpp"
#include "Velmora/Solutions/SeeStepsButtonCell.hpp"
#include "Velmora/Solutions/SolutionImageCell.hpp"
#include "Velmora/Solutions/StepCell.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace velmora {
namespace {

using namespace sys::ui;

TEST(LatexLabel, AddsTwoPointsOnEverySideOnlyToAFormulaWithSize) {
    auto label = make<LatexLabel>();
    EXPECT_EQ(label->sizeThatFits({300, 300}), (Size{0, 0})) << "no formula: no margin";
    label->setLatex("x^2+1");
    // A plain label measures the same formula as a reference, so the test does not depend on font
    // metrics. Two points on each side add 4 to both width and height.
    sys::ui::math::MathLabel bare;
    bare.setLatex("x^2+1");
    const Size base = bare.sizeThatFits({300, 300});
    // An empty measurement gets no margin, so the + 4 below would be wrong for it.
    ASSERT_GT(base.width, 0);
    EXPECT_EQ(label->sizeThatFits({300, 300}), (Size{base.width + 4, base.height + 4}));
}

TEST(SolutionImageCell, ImageAreaFollowsThePictureAndNeverLosesItsMinimumHeight) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::optional<Size> size;
        double rowWidth;
        double height;
    };
    // The heights fit 32 points of inset in both directions: 343 - 32 = 311, and 311 x 300 / 100 +
    // 32 = 965. For 400 x 200 the picture takes 155.5, counted as 156, which gives 188. Sizes that
    // would lead to a division by zero, an infinite or undefined height or a negative width have
    // to end at the minimum height.
    const std::vector<Case> cases{
        {"400 x 200 in a 343-point row", Size{400, 200}, 343, 188},
        {"tall picture", Size{100, 300}, 343, 965},
        {"width 0", Size{0, 200}, 343, SolutionImageCell::minimumContentHeight},
        {"height 0", Size{400, 0}, 343, SolutionImageCell::minimumContentHeight},
        {"both 0", Size{0, 0}, 343, SolutionImageCell::minimumContentHeight},
        {"no size", std::nullopt, 343, SolutionImageCell::minimumContentHeight},
        {"not a number", Size{nan, 200}, 343, SolutionImageCell::minimumContentHeight},
        {"infinite height", Size{400, inf}, 343, SolutionImageCell::minimumContentHeight},
        {"row narrower than its insets", Size{400, 200}, 10,
         SolutionImageCell::minimumContentHeight},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const double height = SolutionImageCell::imageAreaHeight(testCase.size, testCase.rowWidth);
        EXPECT_TRUE(std::isfinite(height));
        EXPECT_EQ(height, testCase.height);
    }
}

TEST(SolutionImageCell, ShowsLoadingThePictureOrTheErrorByItsEntity) {
    sys::TestMainLoop loop;
    auto cell = make<SolutionImageCell>();
    // Set before configure, which needs the row's width to work out the height.
    cell->rowWidth = 343;
    auto entity = std::make_shared<SolutionImageEntity>();
    entity->imageSize = Size{0, 0};
    cell->configure(entity, 4, nullptr);
    EXPECT_EQ(cell->contentHeight, SolutionImageCell::minimumContentHeight);
    EXPECT_EQ(cell->frame().size.height, SolutionImageCell::minimumContentHeight);
    EXPECT_EQ(entity->cell.lock(), cell);
    EXPECT_EQ(cell->retryBtn->tag(), 4);
    EXPECT_TRUE(cell->indicator->isAnimating());
    EXPECT_TRUE(cell->solutionImg->isHidden());

    entity->loadingFailed = true;
    cell->configure(entity, 4, nullptr);
    EXPECT_FALSE(cell->errorLabel->isHidden());
    EXPECT_FALSE(cell->retryBtn->isHidden());
    EXPECT_FALSE(cell->indicator->isAnimating());

    // The failure flag is still set and imageSize is still 0 x 0 here, so this also shows that a
    // picture takes precedence over both.
    entity->image = std::make_shared<const Image>(Size{400, 200}, 1);
    cell->configure(entity, 4, nullptr);
    EXPECT_FALSE(cell->solutionImg->isHidden());
    EXPECT_TRUE(cell->retryBtn->isHidden());
    EXPECT_EQ(cell->contentHeight, 188) << "the loaded picture's size wins";

    auto other = std::make_shared<SolutionImageEntity>();
    // Configuring for another entity has to cut the old entity's link, or a later change to the
    // old row could reach a cell that now shows a different one.
    cell->configure(other, 5, nullptr);
    EXPECT_EQ(entity->cell.lock(), nullptr) << "a reused cell no longer shows the old row";
}

// Records the section number of each call. The lists are not cleared between cases, so they hold
// the taps of the whole test so far.
struct ButtonTaps : SeeStepsButtonDelegate {
    void hideStepsClicked(long section) override { hidden.push_back(section); }
    void seeStepsClicked(long section) override { shown.push_back(section); }
    std::vector<long> hidden;
    std::vector<long> shown;
};

// Counts the spinners among the direct subviews instead of only looking for one, so a doubled
// spinner is noticed.
long spinnerCount(const View& button) {
    long count = 0;
    for (const auto& child : button.subviews()) {
        count += child->tag() == loadingSpinnerTag ? 1 : 0;
    }
    return count;
}

TEST(SeeStepsButtonCell, EachStateHasItsLookAndItsTap) {
    sys::TestMainLoop loop;
    auto window = make<Window>(Rect{{0, 0}, {375, 200}});
    window->makeKeyAndVisible();
    auto cell = make<SeeStepsButtonCell>();
    cell->setFrame(Rect{{0, 0}, {375, 80}});
    window->addSubview(cell);
    ButtonTaps taps;
    cell->delegate = &taps;
    // The button's tag carries the section number; it is the 3 that comes back in the recorded
    // taps.
    cell->seeStepsBtn->setTag(3);
    cell->layoutIfNeeded();

    using State = SeeStepsButtonCell::State;
    struct Case {
        State state;
        const char* title;
        bool enabled;
        long spinners;
        std::vector<long> shown;
        std::vector<long> hidden;
    };
    // The order matters because taps add up: the 3 under shown in the expanded case was left by
    // the tap in the collapsed one.
    const std::vector<Case> cases{
        {State::loading, "Solving...", false, 1, {}, {}},
        {State::collapsed, "See steps", true, 0, {3}, {}},
        {State::expanded, "Hide steps", true, 0, {3}, {3}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        cell->state = testCase.state;
        switch (testCase.state) {
        case State::collapsed:
            cell->showCollapsed();
            break;
        case State::loading:
            cell->showLoading();
            // The repeated call must leave a single spinner, as when a loading row is configured
            // again.
            cell->showLoading();
            break;
        case State::expanded:
            cell->showExpanded();
            break;
        }
        EXPECT_EQ(cell->seeStepsBtn->title(normalState), testCase.title);
        EXPECT_EQ(cell->seeStepsBtn->isEnabled(), testCase.enabled);
        EXPECT_EQ(spinnerCount(*cell->seeStepsBtn), testCase.spinners);
        EXPECT_EQ(cell->seeStepsBtn->layer()->cornerRadius(), 12);
        // Calls the handler directly, past the disabled button, so the loading case shows that the
        // handler itself ignores the tap.
        cell->buttonTapped();
        EXPECT_EQ(taps.shown, testCase.shown);
        EXPECT_EQ(taps.hidden, testCase.hidden);
    }
}

TEST(ButtonLooks, GreenBackgroundsPerStateAreMadeOnce) {
    auto first = make<Button>();
    auto second = make<Button>();
    applyStateBackgrounds(*first);
    applyStateBackgrounds(*second);
    // The alpha values are 255 in full, 153 as 60 % of it and 77 as 30 % rounded up.
    for (const auto& [state, alpha] : std::vector<std::pair<unsigned, int>>{
             {normalState, 255}, {highlightedState, 153}, {disabledState, 77}}) {
        const auto image = first->backgroundImage(state);
        ASSERT_TRUE(image);
        // Compares the pointers, not the contents, so two equal images made separately would fail.
        EXPECT_EQ(image, second->backgroundImage(state));
        const auto pixel = image->pixels();
        // Four bytes are a single pixel. Green stays at 210 even with alpha 77, so the colour is
        // not multiplied by its alpha.
        ASSERT_EQ(pixel.size(), 4u);
        EXPECT_EQ(pixel[0], 0);
        EXPECT_EQ(pixel[1], 210);
        EXPECT_EQ(pixel[2], 116);
        EXPECT_EQ(pixel[3], alpha);
    }
}

TEST(StepEntity, DescriptionIsOptionalInTheRecordAndOnScreen) {
    const StepEntity step("Step 1", std::nullopt, "x=1", "x = 1");
    const auto text = sys::JSONEncoder().encodeToString(step);
    // A missing description leaves its key out altogether instead of writing null, and the keys
    // come in alphabetical order.
    EXPECT_EQ(text, R"({"latex":"x=1","number":"Step 1","original":"x = 1"})");
    EXPECT_EQ(sys::JSONDecoder().decode<StepEntity>(text), step);
    // This record lacks both description and original; the round trip above shows that a missing
    // description is accepted, so the error is about original.
    EXPECT_THROW(sys::JSONDecoder().decode<StepEntity>(R"({"number":"1","latex":"x"})"),
                 sys::DecodingError);

    auto cell = make<StepCell>();
    cell->configure(step, false);
    EXPECT_EQ(cell->descriptionTxt->text(), "");
    EXPECT_EQ(cell->latexTxtToBottomConstraint, 8);
    // The same cell is configured again, so the text and the gap have to be replaced and not kept
    // from the first step.
    cell->configure(StepEntity("Step 2", "Solve for x:", "x", "x"), true);
    EXPECT_EQ(cell->descriptionTxt->text(), "Solve for x:");
    EXPECT_EQ(cell->latexTxtToBottomConstraint, 20);
    EXPECT_EQ(cell->latexTxt->fontSize(), 20);
}

} // namespace
} // namespace velmora
