// The review of a finished quiz, question by question: the question, its answers with the
// user's choice and the right answers marked, the question's help, and previous and next. The
// marker bar at the top jumps to a question or leaves; next on the last question opens the
// result.
#pragma once

#include "Velmora/Quiz/FinishedQuiz/QuizFinishedProgressView.hpp"
#include "Velmora/Quiz/Quiz/QuizHelpSteps.hpp"
#include "system/objectdb/Database.hpp"
#include "system/ui/TableView.hpp"
#include "system/ui/ViewController.hpp"

namespace velmora {

class FinishedQuizViewController : public sys::ui::ViewController,
                                   public sys::ui::TableViewDataSource,
                                   public sys::ui::TableViewDelegate {
public:
    static constexpr const char* tableIdentifier = "FinishedQuiz.table";

    /// `database` is where the result screen looks up the quiz's category.
    FinishedQuizViewController(
        Quiz quiz, sys::objectdb::Database database,
        QuizHelpSteps::Environment help = QuizHelpSteps::Environment::live());

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(sys::ui::Size size) override;

    void next();
    void previous();
    void open(long index);

    long numberOfSections(sys::ui::TableView&) override { return 4; }
    long numberOfRows(sys::ui::TableView&, long) override { return 1; }
    std::shared_ptr<sys::ui::TableViewCell> cellForRow(sys::ui::TableView&,
                                                       const sys::ui::IndexPath&) override;
    std::optional<double> heightForHeader(sys::ui::TableView&, long) override;
    std::optional<double> heightForFooter(sys::ui::TableView&, long) override { return 6; }
    std::optional<sys::ui::IndexPath> willSelectRow(sys::ui::TableView&,
                                                    const sys::ui::IndexPath&) override {
        return std::nullopt;
    }

    std::shared_ptr<QuizFinishedProgressView> topView;
    std::shared_ptr<sys::ui::TableView> tableView;
    std::shared_ptr<sys::ui::View> loadinView;
    std::shared_ptr<sys::ui::View> bannerView;
    std::shared_ptr<QuizHelpSteps> help;
    long currentIndex = 0;
    const Quiz quiz;

private:
    void moved();

    sys::objectdb::Database database_;
    QuizHelpSteps::Environment helpEnvironment_;
};

} // namespace velmora
