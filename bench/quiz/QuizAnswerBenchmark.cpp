// Answering a quiz question on the question screen as the user does it: the tile chosen (the
// actions row reloads), the check (the table reloads with the result) and the move on (the
// answer, position and next question written in one transaction, the actions row reloaded and
// the table faded to the next question and laid out), on ten-question quizzes whose last answer
// also finishes the quiz and counts the statistics. Run without a display, the question's text
// is shown in a label, as the screen does there.

#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Quiz/Quiz/QuizProgress.hpp"
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

using namespace velmora;
using namespace sys::ui;

constexpr int questionsPerQuiz = 10;

Quiz storedQuiz(sys::objectdb::Database& database) {
    Quiz quiz;
    std::vector<QuizQuestion> questions;
    for (int i = 0; i < questionsPerQuiz; ++i) {
        QuizQuestion question;
        question.set(QuizQuestion::question, "<p>" + std::to_string(i) + " + 2 = ?</p>");
        question.set(QuizQuestion::answersType, i % 2 ? "grid" : "list");
        std::vector<QuizAnswer> answers;
        for (int a = 0; a < 4; ++a) {
            QuizAnswer answer;
            answer.set(QuizAnswer::answer, std::to_string(i + a));
            answer.set(QuizAnswer::isCorrect, a == 2);
            answers.push_back(answer);
        }
        question.set(QuizQuestion::answers, answers);
        questions.push_back(question);
    }
    quiz.set(Quiz::questions, questions);
    database.write([&] { database.add(quiz); });
    return quiz;
}

void BM_AnswerQuestion(benchmark::State& state) {
    sys::TestMainLoop loop;
    const auto folder =
        std::filesystem::temp_directory_path() / ("quiz-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto database =
        sys::objectdb::Database::open(RealmProvider::configuration(folder / "quiz.realm"));
    auto window = make<Window>(Rect{{0, 0}, {390, 844}});
    auto navigation = make<NavigationController>(make<ViewController>());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();

    std::shared_ptr<QuizViewController> screen;
    bool finished = true;
    const auto freshQuiz = [&] {
        screen = make<QuizViewController>(storedQuiz(database), database);
        screen->eventHandler = [&](QuizViewController::Action action) {
            finished = action == QuizViewController::Action::finish;
        };
        navigation->setViewControllers({make<ViewController>(), screen}, false);
        loop.advance(std::chrono::seconds(1));
        window->layoutIfNeeded();
        finished = false;
    };
    for (auto _ : state) {
        if (finished) {
            state.PauseTiming();
            freshQuiz();
            state.ResumeTiming();
        }
        screen->selectAnswer(2);
        screen->handleActionsCellAction(QuizActionsTableViewCell::Action::action);
        window->layoutIfNeeded();
        screen->handleActionsCellAction(QuizActionsTableViewCell::Action::action);
        loop.advance(std::chrono::milliseconds(700)); // the fade to the next question
        window->layoutIfNeeded();
    }
    state.SetItemsProcessed(state.iterations());
    window->setHidden(true);
    screen.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnswerQuestion)->Unit(benchmark::kMillisecond);

// The write transaction of an answer alone (no screen): what of the above is the database's.
void BM_StoreAnswer(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("quiz-store-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto database =
        sys::objectdb::Database::open(RealmProvider::configuration(folder / "quiz.realm"));
    std::optional<Quiz> quiz;
    for (auto _ : state) {
        if (!quiz || quiz->get(Quiz::finished)) {
            state.PauseTiming();
            quiz = storedQuiz(database);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(storeAnswer(database, *quiz, 2));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreAnswer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
