// Stored quizzes for the quiz play tests: a database in a temporary folder and quizzes of a few
// questions, each with four answers of which one (or several) is right.
#pragma once

#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Quiz/Quiz.hpp"
#include "Velmora/Quiz/Quiz/QuizHelpSteps.hpp"
#include "Velmora/Quiz/QuizServerCategory.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

struct QuestionSpec {
    QuestionSpec() = default;
    QuestionSpec(std::string type, std::vector<bool> correct,
                 std::optional<std::pair<std::string, std::string>> help = std::nullopt)
        : type(std::move(type))
        , correct(std::move(correct))
        , help(std::move(help)) {}

    std::string type = "list";
    std::vector<bool> correct = {false, true, false, false};
    std::optional<std::pair<std::string, std::string>> help; // type, message
};

struct QuizDatabase {
    QuizDatabase()
        : database(sys::objectdb::Database::open(
              RealmProvider::configuration(folder.path() / "quiz.realm"))) {}

    Quiz addQuiz(const std::vector<QuestionSpec>& specs, std::string categoryId = "7") {
        Quiz quiz;
        quiz.set(Quiz::categoryId, std::move(categoryId));
        std::vector<QuizQuestion> questions;
        int number = 0;
        for (const auto& spec : specs) {
            QuizQuestion question;
            question.set(QuizQuestion::question,
                         "<p>Question " + std::to_string(++number) + ": 2 + 2 = ?</p>");
            question.set(QuizQuestion::answersType, spec.type);
            std::vector<QuizAnswer> answers;
            for (std::size_t i = 0; i < spec.correct.size(); ++i) {
                QuizAnswer answer;
                answer.set(QuizAnswer::answer, std::to_string(3 + i));
                answer.set(QuizAnswer::isCorrect, spec.correct[i]);
                answers.push_back(answer);
            }
            question.set(QuizQuestion::answers, answers);
            if (spec.help) {
                QuizHelp help;
                help.set(QuizHelp::type, spec.help->first);
                help.set(QuizHelp::message, spec.help->second);
                question.set(QuizQuestion::help, help);
            }
            questions.push_back(question);
        }
        quiz.set(Quiz::questions, questions);
        database.write([&] { database.add(quiz); });
        return quiz;
    }

    void addCategory(const std::string& id, const std::string& title) {
        QuizServerCategory category;
        category.set(QuizServerCategory::id, id);
        category.set(QuizServerCategory::title, title);
        database.write([&] { database.add(category); });
    }

    sys::testing::TemporaryFolder folder;
    sys::objectdb::Database database;
};

/// Help that never reaches a service: the device reads as offline.
inline QuizHelpSteps::Environment offlineHelp() {
    return {[](std::string, std::string, std::string) {
                return sys::rx::Single<std::vector<SolutionStep>>::just({});
            },
            {[] { return false; }, {}}};
}

inline std::vector<std::int64_t> states(const Quiz& quiz) {
    std::vector<std::int64_t> result;
    for (const auto& question : quiz.get(Quiz::questions)) {
        result.push_back(question.get(QuizQuestion::stateId));
    }
    return result;
}

} // namespace velmora::testing

#include "Velmora/Shared/Snackbar.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"

namespace velmora::testing {

/// A window as large as the main screen (the quiz screens size their content by the screen),
/// whose root is a navigation controller over a plain first screen, on a main loop with a
/// manual clock.
struct QuizWindow {
    QuizWindow() {
        Snackbar::registerNib();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    ~QuizWindow() { window->setHidden(true); }

    void push(const std::shared_ptr<sys::ui::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        settle();
    }
    void settle() {
        loop.advance(std::chrono::seconds(2));
        window->layoutIfNeeded();
    }

    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window = sys::ui::make<sys::ui::Window>(
        sys::ui::Rect{{0, 0}, sys::ui::Screen::main().bounds().size});
    std::shared_ptr<sys::ui::NavigationController> navigation =
        sys::ui::make<sys::ui::NavigationController>(sys::ui::make<sys::ui::ViewController>());
};

/// Installs the text engine that draws, before the window that shows the text is made.
struct DrawnText {
    DrawnText() { sys::ui::PangoTextEngine::install(); }
};

/// A quiz window drawn as a phone shows it: real text, and the phone's status bar and home
/// indicator as its safe area.
struct QuizPictureWindow : DrawnText, QuizWindow {
    QuizPictureWindow() { window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0}); }
};

} // namespace velmora::testing
