// A new quiz's road with the real generation and start screens, driven as a person would: the
// generation that failed and its retry, the start screen, and the question to leave asked when
// the quiz is closed. Saves their pictures when VELMORA_SCREENSHOT_DIR names a folder.
#include "Velmora/Quiz/Alert/QuizAlertViewController.hpp"
#include "Velmora/Quiz/FailedCreateQuiz/FailedCreateQuizViewController.hpp"
#include "Velmora/Quiz/GeneratQuiz/QuizGenerateViewController.hpp"
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"
#include "Velmora/Quiz/QuizContainer/QuizCoordinatorViewController.hpp"
#include "Velmora/Quiz/QuizInfo/CalmiraViewController.hpp"
#include "Velmora/Quiz/StartQuiz/QuizStartViewController.hpp"
#include "Velmora/Quiz/tests/QuizPlayFixtures.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/tests/SharedViewsTestSupport.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using Coordinator = QuizCoordinatorViewController;

TEST(QuizFlowPictures, GenerationFailureRetryStartAndTheQuestionToLeave) {
    PangoTextEngine::install();
    testing::QuizWindow host;
    host.window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    testing::QuizDatabase store;
    store.addCategory("7", "Linear Equations");
    QuizServerCategory category;
    category.set(QuizServerCategory::id, "7");
    category.set(QuizServerCategory::title, "Linear Equations");

    std::vector<QuizManager::QuizCompletion> requests;
    Coordinator::Environment environment{
        [&] { return store.database; },
        [&](const QuizServerCategory& chosen, std::function<void(std::optional<Quiz>)> report) {
            auto screen = make<QuizGenerateViewController>(
                chosen, [&](const std::string&, QuizManager::QuizCompletion completion) {
                    requests.push_back(std::move(completion));
                });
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
    host.navigation->pushViewController(coordinator, false);
    host.loop.advance(std::chrono::milliseconds(1500));
    host.window->layoutIfNeeded();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(
        std::dynamic_pointer_cast<QuizGenerateViewController>(coordinator->currentViewController));
    testing::savePicture(*host.window, "quiz-generate.png");

    requests.back()(QuizManager::Errors::noInternet);
    host.settle();
    auto failed = std::dynamic_pointer_cast<FailedCreateQuizViewController>(
        coordinator->currentViewController);
    ASSERT_TRUE(failed);
    testing::savePicture(*host.window, "quiz-generation-failed.png");

    ASSERT_TRUE(sys::ui::testing::tap(*failed->tryAgainButton));
    host.settle();
    ASSERT_EQ(requests.size(), 2u) << "the retry asks again";
    requests.back()(store.addQuiz({{}, {}, {}}));
    host.settle();
    auto start =
        std::dynamic_pointer_cast<QuizStartViewController>(coordinator->currentViewController);
    ASSERT_TRUE(start);
    testing::savePicture(*host.window, "quiz-start.png");

    ASSERT_TRUE(sys::ui::testing::tap(*start->startButton));
    host.settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<QuizViewController>(coordinator->currentViewController));
    ASSERT_TRUE(sys::ui::testing::tap(*coordinator->topView->closeButton));
    host.settle();
    auto alert = std::dynamic_pointer_cast<QuizAlertViewController>(
        host.navigation->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isQuit);
    testing::savePicture(*host.window, "quiz-quit-alert.png");
}

// The promotion of the maker's other product, as the quiz hub's card presents it.
TEST(QuizFlowPictures, ThePromotionScreen) {
    PangoTextEngine::install();
    testing::QuizWindow host;
    host.window->setWindowSafeAreaInsets(EdgeInsets{47, 0, 34, 0});
    // Over a dark screen with no bar, as over the quiz hub.
    host.navigation->setNavigationBarHidden(true, false);
    host.navigation->topViewController()->view()->setBackgroundColor(colorWithHex("#10203a"));
    auto promotion = make<CalmiraViewController>(Calmira::Source::quiz);
    host.navigation->present(promotion, false);
    host.settle();
    ASSERT_TRUE(promotion->closeButton);
    EXPECT_FALSE(promotion->titleLabel->text().value_or("").empty());
    testing::savePicture(*host.window, "quiz-promotion.png");
    ASSERT_TRUE(sys::ui::testing::tap(*promotion->closeButton));
    host.settle();
    EXPECT_FALSE(host.navigation->presentedViewController()) << "the close item dismisses it";
}

} // namespace
} // namespace velmora
