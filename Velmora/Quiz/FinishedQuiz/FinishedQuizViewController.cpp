/*
 * Lets the user page through the questions of a finished quiz, with the answers shown as checked.
 * currentIndex is the state everything hangs on: the bar at the top, the previous and next buttons
 * and open() change it, and a reload makes cellForRow build the rows for that question. Stepping
 * past the last question pushes the result screen in its finished mode. The screen hides the
 * navigation bar while it is visible and restores it, together with the light status bar, when it
 * disappears.
 */
#include "Velmora/Quiz/FinishedQuiz/FinishedQuizViewController.hpp"

#include "Velmora/Main/BannerSpaceView.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Quiz/FinishQuiz/QuizFinishViewController.hpp"
#include "Velmora/Quiz/FinishedQuiz/FinishedQuizCells.hpp"
#include "Velmora/Quiz/Quiz/QuizAnswersTableViewCell.hpp"
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"
#include "Velmora/Shared/ViewUtilities.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/NamedImage.hpp"

#include <limits>

namespace velmora {

using namespace sys::ui;

namespace {

// Only the first two are registered in viewDidLoad; cellForRow relies on the table from
// makeQuizQuestionTable already knowing the answers cell.
constexpr const char* stepsCellId = "FinishedQuizStepsTableViewCell";
constexpr const char* actionsCellId = "FinishedQuizActionsTableViewCell";
constexpr const char* answersCellId = "QuizAnswersTableViewCell";

// The style is stored in the main view controller, which must then be told to apply it; without a
// main controller nothing happens.
void setRootStatusBar(StatusBarStyle style) {
    if (auto main = currentMainViewController()) {
        main->statusBarStyle = style;
        main->setNeedsStatusBarAppearanceUpdate();
    }
}

} // namespace

FinishedQuizViewController::FinishedQuizViewController(Quiz quiz_, sys::objectdb::Database database,
                                                       QuizHelpSteps::Environment help)
    : quiz(std::move(quiz_))
    , database_(std::move(database))
    , helpEnvironment_(std::move(help)) {}

void FinishedQuizViewController::loadView() {
    auto root = make<View>();
    root->setBackgroundColor(Color::sRGB(0.03, 0.35, 0.78, 1));
    setView(root);
}

// Subviews added later lie on top, so the order is the picture, the top bar, the table and finally
// the loading overlay.
void FinishedQuizViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    bannerView = BannerSpaceView::attach(*root);
    auto background =
        make<ImageView>(imageNamed("quizBackground", sys::Bundle::main(), Screen::main().scale()));
    background->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(background);
    pinToSuperview(*background);
    // Dark content stays readable on the white bar that covers the top of the screen.
    setRootStatusBar(StatusBarStyle::darkContent);

    topView = make<QuizFinishedProgressView>(quiz);
    topView->setBackgroundColor(Color::white());
    topView->layer()->setCornerRadius(12);
    // Only the two corners at the largest y, the bottom ones, are rounded, as the bar touches the
    // top edge of the screen.
    topView->layer()->setMaskedCorners(minXMaxYCorner | maxXMaxYCorner);
    std::weak_ptr<FinishedQuizViewController> weakSelf = weakAs<FinishedQuizViewController>();
    topView->eventHandler = [weakSelf](QuizFinishedProgressView::Action action) {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        // An Open action carries the index of the question to show; any other action leaves the
        // review.
        if (const auto* open = std::get_if<QuizFinishedProgressView::Open>(&action)) {
            self->open(open->index);
        } else if (auto navigation = self->navigationController()) {
            navigation->popViewController(true);
        }
    };
    topView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(topView);
    const auto window = Application::shared().keyWindow();
    // The bar reaches under the status area, so its height is 50 plus the inset: with an inset of
    // 47 it is 97. Without a key window it is 50.
    const double safeTop = window ? window->safeAreaInsets().top : 0;

    tableView = makeQuizQuestionTable();
    tableView->registerCellClass<FinishedQuizStepsTableViewCell>(stepsCellId);
    tableView->registerCellClass<FinishedQuizActionsTableViewCell>(actionsCellId);
    tableView->setDataSource(this);
    tableView->setTableDelegate(this);
    tableView->setAccessibilityIdentifier(tableIdentifier);
    tableView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(tableView);
    LayoutConstraint::activate({
        topView->topAnchor().constraint(root->topAnchor()),
        topView->leftAnchor().constraint(root->leftAnchor()),
        topView->rightAnchor().constraint(root->rightAnchor()),
        topView->heightAnchor().constraint(50 + safeTop),
        tableView->topAnchor().constraint(topView->bottomAnchor()),
        tableView->leadingAnchor().constraint(root->leadingAnchor()),
        tableView->trailingAnchor().constraint(root->trailingAnchor()),
        tableView->bottomAnchor().constraint(root->bottomAnchor()),
    });
    tableView->reloadData();
    loadinView = makeQuizLoadingOverlay();
    loadinView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(loadinView);
    pinToSuperview(*loadinView);
    // The helper is given the overlay and the banner, so it can only be made once both exist. It
    // gets this controller as a weak pointer, since the controller owns the helper.
    help = std::make_shared<QuizHelpSteps>(weakAs<ViewController>(), loadinView, bannerView,
                                           helpEnvironment_);
}

void FinishedQuizViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, animated);
    }
}

// Undoes what this screen changed, so that the next one, such as the result screen with its close
// item, has a navigation bar again.
void FinishedQuizViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
    }
    setRootStatusBar(StatusBarStyle::lightContent);
}

// Reloading configures the rows again, and reused button rows pick up the new side inset on the
// way.
void FinishedQuizViewController::viewWillTransitionToSize(Size size) {
    ViewController::viewWillTransitionToSize(size);
    tableView->reloadData();
}

// The sections are, in order, the question, the answers, the help button and the previous and next
// buttons.
std::shared_ptr<TableViewCell> FinishedQuizViewController::cellForRow(TableView& table,
                                                                      const IndexPath& path) {
    const auto questions = quiz.get(Quiz::questions);
    // An index outside the questions or an unknown section gives a blank cell. A quiz without
    // questions ends here too, as index 0 already equals the size.
    if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= questions.size() ||
        path.section > 3) {
        return make<TableViewCell>();
    }
    const auto& question = questions[static_cast<std::size_t>(currentIndex)];
    std::weak_ptr<FinishedQuizViewController> weakSelf = weakAs<FinishedQuizViewController>();
    switch (path.section) {
    case 0:
        return questionCell(table, path, question, [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->tableView->reloadData();
            }
        });
    case 1: {
        auto cell = std::dynamic_pointer_cast<QuizAnswersTableViewCell>(
            table.dequeueReusableCell(answersCellId, path));
        // Clearing the handler means that taps on an answer are reported to nobody, so the review
        // cannot change the quiz.
        cell->eventHandler = nullptr;
        cell->configure(question, QuizPlayState::checked);
        return cell;
    }
    case 2: {
        auto cell = std::dynamic_pointer_cast<FinishedQuizStepsTableViewCell>(
            table.dequeueReusableCell(stepsCellId, path));
        cell->configure(question);
        // The question is captured by value: the reference points into a local list that is gone
        // by the time of the tap.
        cell->eventHandler = [weakSelf, question](FinishedQuizStepsTableViewCell::Action) {
            if (auto self = weakSelf.lock()) {
                self->help->show(question);
            }
        };
        return cell;
    }
    default: {
        auto cell = std::dynamic_pointer_cast<FinishedQuizActionsTableViewCell>(
            table.dequeueReusableCell(actionsCellId, path));
        // Only the previous button is ever disabled; on the last question the next button still
        // has work to do, as it opens the result.
        cell->previousButton->setEnabled(currentIndex != 0);
        cell->eventHandler = [weakSelf](FinishedQuizActionsTableViewCell::Action action) {
            if (auto self = weakSelf.lock()) {
                action == FinishedQuizActionsTableViewCell::Action::next ? self->next()
                                                                         : self->previous();
            }
        };
        return cell;
    }
    }
}

std::optional<double> FinishedQuizViewController::heightForHeader(TableView&, long) {
    // This is the smallest positive normal double, not a negative number. The header takes up
    // practically no height, yet the value differs from 0, which a table may treat as a request
    // for its default height.
    return std::numeric_limits<double>::min();
}

void FinishedQuizViewController::previous() {
    if (currentIndex > 0) {
        --currentIndex;
    }
    moved();
}

// With five questions, index 3 moves on to 4; at index 4 the test 4 + 1 >= 5 holds, so the result
// is pushed and the index stays at 4 for the way back.
void FinishedQuizViewController::next() {
    const auto count = static_cast<long>(quiz.get(Quiz::questions).size());
    if (currentIndex + 1 >= count) {
        if (auto navigation = navigationController()) {
            navigation->pushViewController(make<QuizFinishViewController>(quiz, true, database_),
                                           true);
        }
    } else {
        ++currentIndex;
    }
    moved();
}

// The top bar keeps its own copy of the index, which must be updated before it reloads.
void FinishedQuizViewController::moved() {
    topView->currentIndex = currentIndex;
    topView->reloadQuestions();
    fadeReload(tableView);
}

// The index comes from the top bar, so it is not written back there as moved() does, and the table
// reloads without a fade.
void FinishedQuizViewController::open(long index) {
    currentIndex = index;
    tableView->reloadData();
}

} // namespace velmora
