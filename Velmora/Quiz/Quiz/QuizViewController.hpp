// The screen a quiz is taken on: the current question, its answers and the help and main
// buttons. The user picks one answer, checks it, sees the result and moves on; the answer, the
// position, the finished flag and the statistics are stored as the user moves on. Reports `next`
// after storing an answer that has a question after it, `finish` after the last one.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "Velmora/Quiz/Quiz/QuizActionsTableViewCell.hpp"
#include "Velmora/Quiz/Quiz/QuizAnswersTableViewCell.hpp"
#include "Velmora/Quiz/Quiz/QuizHelpSteps.hpp"
#include "system/objectdb/Database.hpp"
#include "system/ui/TableView.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <optional>

namespace velmora {

/// The dimmed overlay with a large spinning indicator shown while help steps load; hidden.
std::shared_ptr<sys::ui::View> makeQuizLoadingOverlay();

/// The grouped, separator-less, clear table both quiz screens show a question in.
std::shared_ptr<sys::ui::TableView> makeQuizQuestionTable();

/// The question cell that suits the question's answers type, filled; `onLoaded` hears the grid
/// cell's page measurements.
std::shared_ptr<sys::ui::TableViewCell> questionCell(sys::ui::TableView& table,
                                                     const sys::ui::IndexPath& path,
                                                     const QuizQuestion& question,
                                                     std::function<void()> onLoaded);

/// Fades the table out, reloads it at the top and fades it in; nothing more when the fade-out
/// is interrupted.
void fadeReload(const std::shared_ptr<sys::ui::TableView>& table);

class QuizViewController : public sys::ui::ViewController,
                           public sys::ui::TableViewDataSource,
                           public sys::ui::TableViewDelegate {
public:
    static constexpr const char* tableIdentifier = "Quiz.table";

    using State = QuizPlayState;
    enum class Action { next, finish };

    QuizViewController(Quiz quiz, sys::objectdb::Database database,
                       QuizHelpSteps::Environment help = QuizHelpSteps::Environment::live());

    void loadView() override;
    void viewDidLoad() override;
    void viewWillTransitionToSize(sys::ui::Size size) override;

    void setState(State state);
    State state() const { return state_; }
    void selectAnswer(std::size_t index);
    void handleActionsCellAction(QuizActionsTableViewCell::Action action);
    void showQuestionHelp();

    long numberOfSections(sys::ui::TableView&) override { return 3; }
    long numberOfRows(sys::ui::TableView&, long) override { return 1; }
    std::shared_ptr<sys::ui::TableViewCell> cellForRow(sys::ui::TableView&,
                                                       const sys::ui::IndexPath&) override;
    std::optional<double> heightForHeader(sys::ui::TableView&, long section) override;
    std::optional<double> heightForFooter(sys::ui::TableView&, long) override { return 8; }
    std::shared_ptr<sys::ui::View> viewForHeader(sys::ui::TableView&, long section) override;
    std::optional<sys::ui::IndexPath> willSelectRow(sys::ui::TableView&,
                                                    const sys::ui::IndexPath&) override;

    std::function<void(Action)> eventHandler;
    Quiz quiz;
    std::shared_ptr<sys::ui::TableView> tableView;
    std::optional<std::size_t> selectedAnswer;
    std::shared_ptr<sys::ui::View> loadinView;
    std::shared_ptr<sys::ui::View> bannerView;
    std::shared_ptr<QuizHelpSteps> help;

private:
    void nextQuestion();
    void reloadActions();
    bool isGrid() const;

    State state_ = State::defaultState;
    sys::objectdb::Database database_;
    QuizHelpSteps::Environment helpEnvironment_;
};

} // namespace velmora
