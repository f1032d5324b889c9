/*
 * Supplies the quiz play screens as functions in a `QuizPlayHandOver`. `quizPlayScreens` binds
 * them to a given client, while `installQuizPlayScreens` fills the shared hand-over with functions
 * that look up the shared client when called. New and continued quizzes use the same coordinator
 * and differ only in its initial state.
 */
#include "Velmora/Quiz/QuizContainer/QuizPlayScreens.hpp"

#include "Velmora/Quiz/Alert/QuizAlertViewController.hpp"
#include "Velmora/Quiz/FinishedQuiz/FinishedQuizViewController.hpp"
#include "Velmora/Quiz/QuizContainer/QuizCoordinatorViewController.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

// `onContinue` may be empty. It runs only for the positive action; other actions are not reported.
std::shared_ptr<ViewController> makeContinueAlert(std::function<void()> onContinue) {
    auto alert = make<QuizAlertViewController>(false);
    alert->eventHandler = [onContinue =
                               std::move(onContinue)](QuizAlertViewController::Action action) {
        if (action == QuizAlertViewController::Action::positiveAction && onContinue) {
            onContinue();
        }
    };
    alert->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    alert->setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
    return alert;
}

QuizPlayHandOver liveScreens() {
    return quizPlayScreens(QuizManager::shared(), QuizHelpSteps::Environment::live());
}

} // namespace

QuizPlayHandOver quizPlayScreens(QuizManager& manager, QuizHelpSteps::Environment help) {
    // Captured as a bare pointer, so the manager must outlive the hand-over returned here.
    QuizManager* client = &manager;
    const auto flow = QuizCoordinatorViewController::Environment::with(manager, help);
    return QuizPlayHandOver{
        [flow](const QuizServerCategory& category) -> std::shared_ptr<ViewController> {
            return make<QuizCoordinatorViewController>(
                QuizCoordinatorViewController::Generate{category}, flow);
        },
        [flow](const Quiz& quiz) -> std::shared_ptr<ViewController> {
            return make<QuizCoordinatorViewController>(QuizCoordinatorViewController::Play{quiz},
                                                       flow);
        },
        [client, help](const Quiz& quiz) -> std::shared_ptr<ViewController> {
            return make<FinishedQuizViewController>(quiz, client->realm(), help);
        },
        makeContinueAlert,
    };
}

void installQuizPlayScreens() {
    // The shared quiz client is made on first use, on the main thread, as a screen is opened.
    QuizPlayHandOver& handOver = QuizPlayHandOver::shared();
    // These lambdas call `liveScreens` each time instead of storing its result, because building
    // it here would already create the shared client.
    handOver.newQuiz = [](const QuizServerCategory& category) {
        return liveScreens().newQuiz(category);
    };
    handOver.continueQuiz = [](const Quiz& quiz) { return liveScreens().continueQuiz(quiz); };
    handOver.review = [](const Quiz& quiz) { return liveScreens().review(quiz); };
    // Needs no client, so it can be assigned directly.
    handOver.continueAlert = makeContinueAlert;
}

} // namespace velmora
