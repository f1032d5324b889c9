/*
 * Runs a quiz one question at a time in a table of three sections: question, answers and actions.
 * Cells report through handlers that hold the controller weakly; the controller changes
 * selectedAnswer or state_ and reloads, and the cells are configured afresh from these and the
 * current question. A question goes from picking an answer through the checked state to
 * nextQuestion, which stores the answer before moving on. The table and the help object are
 * created in viewDidLoad, so methods that touch them need the view loaded.
 */
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"

#include "Velmora/Main/BannerSpaceView.hpp"
#include "Velmora/Quiz/Quiz/QuizProgress.hpp"
#include "Velmora/Quiz/Quiz/QuizQuestionTableViewCell.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "Velmora/Shared/ViewUtilities.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Label.hpp"

#include <limits>

namespace velmora {

using namespace sys::ui;

namespace {

// The smallest positive normal double, not the lowest value. As a header or footer height it takes
// no visible room yet is not zero, which a grouped table may replace with its default spacing.
constexpr double tiny = std::numeric_limits<double>::min();
constexpr const char* questionCellId = "QuizQuestionTableViewCell";
constexpr const char* formulaCellId = "QuizFormulaQuestionTableViewCell";
constexpr const char* answersCellId = "QuizAnswersTableViewCell";
constexpr const char* actionsCellId = "QuizActionsTableViewCell";

} // namespace

// Comes hidden with its indicator already turning, so showing it only takes setHidden(false). The
// caller adds and places it.
std::shared_ptr<View> makeQuizLoadingOverlay() {
    auto overlay = make<View>();
    overlay->setBackgroundColor(Color::sRGB(0, 0, 0, 0.3));
    auto indicator = make<ActivityIndicatorView>(ActivityIndicatorStyle::large);
    indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
    overlay->addSubview(indicator);
    LayoutConstraint::activate({
        indicator->centerXAnchor().constraint(overlay->centerXAnchor()),
        indicator->centerYAnchor().constraint(overlay->centerYAnchor()),
    });
    indicator->startAnimating();
    overlay->setHidden(true);
    return overlay;
}

std::shared_ptr<TableView> makeQuizQuestionTable() {
    auto table = make<TableView>(Rect{}, TableViewStyle::grouped);
    table->setBackgroundColor(Color::clear());
    table->setSeparatorStyle(TableViewCellSeparatorStyle::none);
    table->setTableHeaderView(make<View>(Rect{{0, 0}, {0, tiny}}));
    table->setTableFooterView(make<View>(Rect{{0, 0}, {0, tiny}}));
    table->setEstimatedRowHeight(100);
    table->setContentInset(EdgeInsets{0, 0, 25, 0});
    // Each identifier must stay registered with the class its dequeue site casts to, in
    // questionCell and cellForRow.
    table->registerCellClass<QuizQuestionTableViewCell>(questionCellId);
    table->registerCellClass<QuizFormulaQuestionTableViewCell>(formulaCellId);
    table->registerCellClass<QuizAnswersTableViewCell>(answersCellId);
    table->registerCellClass<QuizActionsTableViewCell>(actionsCellId);
    return table;
}

// Only a grid question uses onLoaded; for the other kinds it is dropped, since their cell has a
// fixed height.
std::shared_ptr<TableViewCell> questionCell(TableView& table, const IndexPath& path,
                                            const QuizQuestion& question,
                                            std::function<void()> onLoaded) {
    if (question.get(QuizQuestion::answersType) == "grid") {
        auto cell = std::dynamic_pointer_cast<QuizQuestionTableViewCell>(
            table.dequeueReusableCell(questionCellId, path));
        // Set before configure, so that a page that reports its height at once already finds the
        // handler. It also replaces the handler from the cell's earlier use.
        cell->eventHandler = [onLoaded = std::move(onLoaded)](QuizQuestionTableViewCell::Action) {
            onLoaded();
        };
        cell->configure(question);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<QuizFormulaQuestionTableViewCell>(
        table.dequeueReusableCell(formulaCellId, path));
    cell->configure(question);
    return cell;
}

// Fades out over 0.25 seconds, swaps the rows while the table is invisible, then fades in over
// 0.35. If the first fade does not finish, the reload is skipped.
void fadeReload(const std::shared_ptr<TableView>& table) {
    std::weak_ptr<TableView> weakTable = table;
    Animation::animate(
        0.25,
        [weakTable] {
            if (auto view = weakTable.lock()) {
                view->setAlpha(0);
            }
        },
        [weakTable](bool finished) {
            auto view = weakTable.lock();
            if (!view || !finished) {
                return;
            }
            view->reloadData();
            // Laying out first puts the new rows in place, so the jump to the top applies to them
            // and not to the old content.
            view->layoutIfNeeded();
            view->setContentOffset(Point{0, 0});
            Animation::animate(0.35, [weakTable] {
                if (auto shown = weakTable.lock()) {
                    shown->setAlpha(1);
                }
            });
        });
}

QuizViewController::QuizViewController(Quiz quiz_, sys::objectdb::Database database,
                                       QuizHelpSteps::Environment help)
    : quiz(std::move(quiz_))
    , database_(std::move(database))
    , helpEnvironment_(std::move(help)) {}

void QuizViewController::loadView() {
    auto root = make<View>();
    root->setBackgroundColor(Color::clear());
    setView(root);
}

void QuizViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    tableView = makeQuizQuestionTable();
    tableView->setDataSource(this);
    tableView->setTableDelegate(this);
    tableView->setAccessibilityIdentifier(tableIdentifier);
    tableView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(tableView);
    pinToSuperview(*tableView);
    tableView->reloadData();
    loadinView = makeQuizLoadingOverlay();
    loadinView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(loadinView);
    pinToSuperview(*loadinView);
    bannerView = BannerSpaceView::attach(*root);
    // Needs the overlay and the banner space, so it is made after both. It gets the controller
    // weakly because the controller owns it.
    help = std::make_shared<QuizHelpSteps>(weakAs<ViewController>(), loadinView, bannerView,
                                           helpEnvironment_);
    markCurrentQuestionShown(database_, quiz);
}

void QuizViewController::viewWillTransitionToSize(Size size) {
    ViewController::viewWillTransitionToSize(size);
    // Reloading sends reused cells through prepareForReuse, where the question cells recompute
    // their insets and heights, and asks for the answers header again.
    tableView->reloadData();
}

bool QuizViewController::isGrid() const {
    const auto question = currentQuestion(quiz);
    return question && question->get(QuizQuestion::answersType) == "grid";
}

std::shared_ptr<TableViewCell> QuizViewController::cellForRow(TableView& table,
                                                              const IndexPath& path) {
    // Read afresh for each row, so a reload is enough to show another question once the quiz has
    // moved on.
    const auto question = currentQuestion(quiz);
    std::weak_ptr<QuizViewController> weakSelf = weakAs<QuizViewController>();
    if (!question) {
        return make<TableViewCell>();
    }
    switch (path.section) {
    case 0:
        // A measured page changes the row's height, and the reload makes the table take it up. The
        // id check in the cell's configure keeps the same cell from loading its page again.
        return questionCell(table, path, *question, [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->tableView->reloadData();
            }
        });
    case 1: {
        auto cell = std::dynamic_pointer_cast<QuizAnswersTableViewCell>(
            table.dequeueReusableCell(answersCellId, path));
        cell->eventHandler = [weakSelf](QuizAnswersTableViewCell::Action action) {
            if (auto self = weakSelf.lock()) {
                self->selectAnswer(static_cast<std::size_t>(action.indexPath.item));
            }
        };
        cell->configure(*question, state_);
        return cell;
    }
    default: {
        auto cell = std::dynamic_pointer_cast<QuizActionsTableViewCell>(
            table.dequeueReusableCell(actionsCellId, path));
        cell->eventHandler = [weakSelf](QuizActionsTableViewCell::Action action) {
            if (auto self = weakSelf.lock()) {
                self->handleActionsCellAction(action);
            }
        };
        // The same cell serves both steps: next once the answer is checked, otherwise check, which
        // is told whether an answer has been picked.
        cell->setState(state_ == State::checked
                           ? QuizActionsTableViewCell::State::next()
                           : QuizActionsTableViewCell::State::check(selectedAnswer.has_value()));
        cell->helpButton->setEnabled(question->get(QuizQuestion::help).has_value());
        return cell;
    }
    }
}

// Both heights leave 24 for the label after the bottom gaps set in viewForHeader: 36 - 12 for a
// grid, 48 - 24 otherwise.
std::optional<double> QuizViewController::heightForHeader(TableView&, long section) {
    if (section != 1) {
        return tiny;
    }
    return isGrid() ? 36 : 48;
}

std::shared_ptr<View> QuizViewController::viewForHeader(TableView&, long section) {
    if (section != 1) {
        return nullptr;
    }
    const bool grid = isGrid();
    auto header = make<View>();
    header->setBackgroundColor(Color::clear());
    auto label = make<Label>();
    label->setAttributedText(styledText(sys::Bundle::main().localizedString("quiz.pickAnswer"),
                                        {"SFProDisplay-Semibold",
                                         grid ? 14.0 : 16.0,
                                         grid ? colorWithHex("#b3dcff") : Color::white(),
                                         {},
                                         {},
                                         grid ? TextAlignment::natural : TextAlignment::center,
                                         {}}));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    header->addSubview(label);
    const double inset = quizSideInset();
    LayoutConstraint::activate({
        label->topAnchor().constraint(header->topAnchor()),
        label->leadingAnchor().constraint(header->leadingAnchor(), inset),
        label->trailingAnchor().constraint(header->trailingAnchor(), -inset),
        label->bottomAnchor().constraint(header->bottomAnchor(), grid ? -12 : -24),
    });
    return header;
}

std::optional<IndexPath> QuizViewController::willSelectRow(TableView&, const IndexPath&) {
    // Answers are chosen on their tiles only; a tap elsewhere on a row selects nothing.
    return std::nullopt;
}

// state_ is set before the reload because the cells are configured from it. Checking reloads in
// place, as the question stays; the return to the default state fades, as a new question comes in.
void QuizViewController::setState(State state) {
    state_ = state;
    if (state == State::checked) {
        tableView->reloadData();
    } else {
        fadeReload(tableView);
    }
}

// Section 2 is the actions row; reloading just that leaves the question's page and the answer
// tiles alone.
void QuizViewController::reloadActions() {
    tableView->performBatchUpdates([this] { tableView->reloadRows({IndexPath{2, 0}}); });
}

void QuizViewController::selectAnswer(std::size_t index) {
    selectedAnswer = index;
    reloadActions();
}

// Help works in either state and without an answer, so it is handled before the test for one. Past
// that, the first tap checks the answer and the next one moves on.
void QuizViewController::handleActionsCellAction(QuizActionsTableViewCell::Action action) {
    if (action == QuizActionsTableViewCell::Action::help) {
        showQuestionHelp();
        return;
    }
    if (!selectedAnswer) {
        return;
    }
    if (state_ == State::checked) {
        nextQuestion();
        return;
    }
    setState(State::checked);
}

// Expects selectedAnswer to be set, which handleActionsCellAction makes sure of. After a failed
// store both the answer and the checked state remain, so another tap tries again.
void QuizViewController::nextQuestion() {
    switch (storeAnswer(database_, quiz, *selectedAnswer)) {
    case AnswerOutcome::failed:
        // Nothing was stored: the screen stays on the checked question.
        return;
    case AnswerOutcome::finished:
        if (eventHandler) {
            eventHandler(Action::finish);
        }
        return;
    case AnswerOutcome::next:
        break;
    }
    if (eventHandler) {
        eventHandler(Action::next);
    }
    // Cleared before the fade reloads the table, so the new question starts without a chosen
    // answer.
    selectedAnswer.reset();
    reloadActions();
    setState(State::defaultState);
}

void QuizViewController::showQuestionHelp() {
    const auto question = currentQuestion(quiz);
    // A use is counted only when show returns true for a current question.
    if (!question || !help->show(*question)) {
        return;
    }
    try {
        database_.write([this] { quiz.useHelpOnCurrentQuestion(); });
    } catch (const std::exception&) {
        // The count of help uses is bookkeeping: the help is shown either way.
    }
}

} // namespace velmora
