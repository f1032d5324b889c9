// A new quiz's road with the real generation and start screens, driven as a person would: the
// generation that failed and its retry, the start screen, and the question to leave asked when
// the quiz is closed. Saves their pictures when VELMORA_SCREENSHOT_DIR names a folder.
#include "Velmora/Quiz/Alert/QuizAlertViewController.hpp"
#include "Velmora/Quiz/FailedCreateQuiz/FailedCreateQuizViewController.hpp"
#include "Velmora/Quiz/FinishedQuiz/FinishedQuizViewController.hpp"
#include "Velmora/Quiz/GeneratQuiz/QuizGenerateViewController.hpp"
#include "Velmora/Quiz/Quiz/QuizQuestionTableViewCell.hpp"
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"
#include "Velmora/Quiz/QuizContainer/QuizCoordinatorViewController.hpp"
#include "Velmora/Quiz/QuizInfo/CalmiraViewController.hpp"
#include "Velmora/Quiz/StartQuiz/QuizStartViewController.hpp"
#include "Velmora/Quiz/tests/QuizPlayFixtures.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using Coordinator = QuizCoordinatorViewController;

// The test holds each generation request back and answers it itself, first with an error and then
// with a quiz, so it decides when the generation screen gives way. The type of the screen is
// asserted before its picture is saved, so a wrong turn ends the test instead of leaving a picture
// under the wrong name.
TEST(QuizFlowPictures, GenerationFailureRetryStartAndTheQuestionToLeave) {
    testing::QuizPictureWindow host;
    testing::QuizDatabase store;
    store.addCategory("7", "Linear Equations");
    // Carries the same id and title as the category put in the store, but is a separate object
    // handed to the coordinator.
    QuizServerCategory category;
    category.set(QuizServerCategory::id, "7");
    category.set(QuizServerCategory::title, "Linear Equations");

    // Completions wait here until the test calls them; the newest request is the last element.
    std::vector<QuizManager::QuizCompletion> requests;
    Coordinator::Environment environment{
        [&] { return store.database; },
        [&](const QuizServerCategory& chosen, std::function<void(std::optional<Quiz>)> report) {
            auto screen = make<QuizGenerateViewController>(
                chosen, [&](const std::string&, QuizManager::QuizCompletion completion) {
                    requests.push_back(std::move(completion));
                });
            // Turns the screen's event into the plain report the coordinator expects. Capturing
            // `report` by value keeps it usable after this factory has returned, and the action
            // arrives by value, so its quiz can be moved out.
            screen->eventHandler = [report](QuizGenerateViewController::Action action) {
                report(std::move(action.quiz));
            };
            return screen;
        },
        [&](const Quiz& quiz, std::function<void(Quiz)> report) {
            auto screen = make<QuizStartViewController>(quiz, store.database);
            screen->eventHandler = [report](QuizStartViewController::Action action) {
                report(std::move(action.quiz));
            };
            return screen;
        },
        testing::offlineHelp(),
        [] { return sys::Date{1000}; },
    };
    auto coordinator = make<Coordinator>(Coordinator::Generate{category}, std::move(environment));
    // Pushed without animation, so the picture does not catch the screen half way in.
    host.navigation->pushViewController(coordinator, false);
    // Two thirds into the animation's second turn: the middle dot is the one lit.
    host.loop.advance(std::chrono::milliseconds(2400));
    host.window->layoutIfNeeded();
    // Calling back() on an empty vector is undefined, so a missing request has to end the test
    // here.
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(
        std::dynamic_pointer_cast<QuizGenerateViewController>(coordinator->currentViewController));
    testing::savePicture(*host.window, "quiz-generate.png");

    // The completion accepts either an error or a quiz; this error is what brings up the failure
    // screen.
    requests.back()(QuizManager::Errors::noInternet);
    host.settle();
    auto failed = std::dynamic_pointer_cast<FailedCreateQuizViewController>(
        coordinator->currentViewController);
    ASSERT_TRUE(failed);
    testing::savePicture(*host.window, "quiz-generation-failed.png");

    ASSERT_TRUE(sys::ui::testing::tap(*failed->tryAgainButton));
    host.settle();
    ASSERT_EQ(requests.size(), 2u) << "the retry asks again";
    // The second request gets a quiz of three questions, which moves the flow on to the start
    // screen.
    requests.back()(store.addQuiz({{}, {}, {}}));
    host.settle();
    auto start =
        std::dynamic_pointer_cast<QuizStartViewController>(coordinator->currentViewController);
    ASSERT_TRUE(start);
    testing::savePicture(*host.window, "quiz-start.png");

    // This tap runs the real start(), so its write has to succeed before the question screen can
    // follow.
    ASSERT_TRUE(sys::ui::testing::tap(*start->startButton));
    host.settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<QuizViewController>(coordinator->currentViewController));
    ASSERT_TRUE(sys::ui::testing::tap(*coordinator->topView->closeButton));
    host.settle();
    auto alert = std::dynamic_pointer_cast<QuizAlertViewController>(
        host.navigation->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isQuit);
    // The icon spans the card's width; its picture keeps its own shape, centred in that band.
    const auto& icon = *alert->iconImageView;
    ASSERT_TRUE(icon.image());
    // A 60 by 40 picture in a band 300 wide has to be drawn at a ratio of 1.5 with its middle at
    // 150, whatever its scale; the 1e-6 absorbs rounding.
    const Size picture = icon.image()->size();
    const Rect drawn = icon.imageRect();
    EXPECT_NEAR(drawn.size.width / drawn.size.height, picture.width / picture.height, 1e-6);
    EXPECT_NEAR(drawn.origin.x + drawn.size.width / 2, icon.bounds().size.width / 2, 1e-6);
    // The ratio and the centre say nothing about height, so these two checks make sure the picture
    // is not cut off at the top or bottom.
    EXPECT_GE(drawn.origin.y, 0);
    EXPECT_LE(drawn.origin.y + drawn.size.height, icon.bounds().size.height + 1e-6);
    testing::savePicture(*host.window, "quiz-quit-alert.png");
}

// A finished quiz reviewed from the hub: its first question, drawn by the web engine, with the
// answers marked.
TEST(QuizFlowPictures, TheReviewOfAFinishedQuiz) {
    testing::QuizPictureWindow host;
    testing::QuizDatabase store;
    store.addCategory("7", "Linear Equations");
    auto quiz = store.addQuiz({{}, {}, {}});
    // The three questions and the finished flag change in one write, so the review is built on a
    // complete quiz.
    store.database.write([&] {
        auto questions = quiz.get(Quiz::questions);
        questions[0].set(QuizQuestion::question,
                         std::string("<html><head><link rel=\"stylesheet\" href=\"question.css\">"
                                     "</head><body><p style=\"margin:8px 16px\">Which number "
                                     "solves <b>2x + 1 = 7</b>?</p></body></html>"));
        questions[0].set(QuizQuestion::stateId, QuizQuestion::answeredCorrectly);
        // The user's answer is a link to one of this question's own options, here the second.
        questions[0].set(QuizQuestion::usersAnswer, questions[0].get(QuizQuestion::answers)[1]);
        // One wrong answer between two correct ones gives the review both outcomes to show.
        questions[1].set(QuizQuestion::stateId, QuizQuestion::answeredWrongly);
        questions[2].set(QuizQuestion::stateId, QuizQuestion::answeredCorrectly);
        quiz.set(Quiz::finished, true);
    });
    auto review = make<FinishedQuizViewController>(quiz, store.database, testing::offlineHelp());
    host.push(review);
    // The web engine draws the page in its own time, so the test keeps the loop going until the
    // condition holds, for at most a minute.
    ASSERT_TRUE(sys::ui::testing::pumpUntil(
        [&] {
            // Laying out in each round lets the table take up a height reported since the last
            // one.
            host.window->layoutIfNeeded();
            auto cell = std::dynamic_pointer_cast<QuizFormulaQuestionTableViewCell>(
                review->tableView->cellForRow(IndexPath{0, 0}));
            // A missing cell, or one of another type, means not ready yet rather than a failure.
            if (!cell) {
                return false;
            }
            // Drawn at the height the page reported, not at the cell's first guess of 40.
            const auto& web = *cell->page->webView;
            const auto& picture = web.latestSnapshot();
            // A snapshot taken before the resize still has the old height, so the two must agree:
            // with the frame at 120 and a picture 40 high, the wait goes on.
            return web.frame().height() != 40 && picture &&
                   picture->size().height == web.frame().height();
        },
        std::chrono::seconds(60)))
        << "the question page was not drawn";
    host.settle();
    testing::savePicture(*host.window, "quiz-review.png");
}

// The promotion of the maker's other product, as the quiz hub's card presents it.
TEST(QuizFlowPictures, ThePromotionScreen) {
    testing::QuizPictureWindow host;
    // Over a dark screen with no bar, as over the quiz hub.
    host.navigation->setNavigationBarHidden(true, false);
    host.navigation->topViewController()->view()->setBackgroundColor(colorWithHex("#10203a"));
    auto promotion = make<CalmiraViewController>(Calmira::Source::quiz);
    host.navigation->present(promotion, false);
    host.settle();
    // Asserted rather than expected, because the tap below dereferences the button.
    ASSERT_TRUE(promotion->closeButton);
    // A title without text counts as an empty one, so both fail the check.
    EXPECT_FALSE(promotion->titleLabel->text().value_or("").empty());
    // Saved before the tap, which takes the screen away.
    testing::savePicture(*host.window, "quiz-promotion.png");
    ASSERT_TRUE(sys::ui::testing::tap(*promotion->closeButton));
    host.settle();
    EXPECT_FALSE(host.navigation->presentedViewController()) << "the close item dismisses it";
}

} // namespace
} // namespace velmora
