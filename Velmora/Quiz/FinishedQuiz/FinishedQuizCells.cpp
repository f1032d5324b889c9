/*
 * Builds two table rows, one with a single help button and one with a previous and a next button,
 * and reports their taps through each cell's eventHandler. didInit creates the views and connects
 * the buttons once; the table's owner then sets the handler and, for the help row, calls configure
 * each time the cell is used. Since cells are reused, whatever varies between uses has to be set
 * again in configure or prepareForReuse.
 */
#include "Velmora/Quiz/FinishedQuiz/FinishedQuizCells.hpp"

#include "Velmora/Quiz/Quiz/QuizActionsTableViewCell.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

// The cell and its content view are both cleared, as either one could hide the background behind
// the table.
void prepareCell(TableViewCell& cell) {
    cell.setBackgroundColor(Color::clear());
    cell.contentView()->setBackgroundColor(Color::clear());
    cell.setSelectionStyle(TableViewCellSelectionStyle::none);
}

std::shared_ptr<const Image> picture(const char* name) {
    return imageNamed(name, sys::Bundle::main(), Screen::main().scale());
}

// The cell owns the button and the button owns this closure, so the cell is held weakly. The
// handler is read at the moment of the tap, which lets the owner set or replace it after didInit
// without connecting the button again.
template <class Cell, class Action>
void sendOnTap(Button& button, const std::shared_ptr<Cell>& cell, Action action) {
    std::weak_ptr<Cell> weakCell = cell;
    button.addAction(
        [weakCell, action](Control&) {
            auto self = weakCell.lock();
            if (self && self->eventHandler) {
                self->eventHandler(action);
            }
        },
        touchUpInside);
}

} // namespace

void FinishedQuizStepsTableViewCell::didInit() {
    TableViewCell::didInit();
    prepareCell(*this);
    stepsButton = make<Button>(ButtonType::system);
    stepsButton->setBackgroundColor(Color::clear());
    stepsButton->setTitleColor(Color::white(), normalState);
    stepsButton->setTintColor(Color::white());
    stepsButton->titleLabel()->setFont(Font("SFProText-Bold", 17));
    stepsButton->setTitle(sys::Bundle::main().localizedString("quiz.steps"), normalState);
    stepsButton->setImage(picture("finishedQuizSteps"), normalState);
    stepsButton->setAccessibilityIdentifier(stepsIdentifier);
    stepsButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(stepsButton);
    // Top, bottom and a fixed height together make the row 40 points high.
    LayoutConstraint::activate({
        stepsButton->centerXAnchor().constraint(contentView()->centerXAnchor()),
        stepsButton->topAnchor().constraint(contentView()->topAnchor()),
        stepsButton->bottomAnchor().constraint(contentView()->bottomAnchor()),
        stepsButton->heightAnchor().constraint(40),
    });
    sendOnTap(*stepsButton, sharedAs<FinishedQuizStepsTableViewCell>(), Action::steps);
}

// Title and image are set on every path, so nothing shows from the question a reused cell
// displayed before.
void FinishedQuizStepsTableViewCell::configure(const QuizQuestion& question) {
    const auto help = question.get(QuizQuestion::help);
    const auto& bundle = sys::Bundle::main();
    // Without help the button loses its title and image but stays in place, so the row keeps its
    // height.
    if (!help) {
        stepsButton->setTitle("", normalState);
        stepsButton->setImage(nullptr, normalState);
        return;
    }
    const bool steps = help->get(QuizHelp::type) == "wolfram";
    stepsButton->setTitle(bundle.localizedString(steps ? "quiz.steps" : "See Help"), normalState);
    stepsButton->setImage(picture(steps ? "finishedQuizSteps" : "finishedQuizLocalHelp"),
                          normalState);
    // The local help title moves 8 points to the right, away from its icon. The other case sets
    // empty insets explicitly, because a reused cell may still carry the shifted ones.
    stepsButton->setTitleEdgeInsets(steps ? EdgeInsets{} : EdgeInsets{0, 8, 0, -8});
}

void FinishedQuizActionsTableViewCell::didInit() {
    TableViewCell::didInit();
    prepareCell(*this);
    const auto& bundle = sys::Bundle::main();
    previousButton = make<Button>(ButtonType::system);
    styleOutlinedQuizButton(*previousButton, bundle.localizedString("quiz.previous"));
    previousButton->setAccessibilityIdentifier(previousIdentifier);
    nextButton = make<Button>(ButtonType::system);
    nextButton->setBackgroundColor(appGreen());
    nextButton->layer()->setCornerRadius(12);
    nextButton->setClipsToBounds(true);
    nextButton->setTitle(bundle.localizedString("quiz.next"), normalState);
    nextButton->setTitleColor(Color::white(), normalState);
    nextButton->titleLabel()->setFont(Font("SFProText-Semibold", 17));
    nextButton->setAccessibilityIdentifier(nextIdentifier);
    contentView()->addSubview(previousButton);
    contentView()->addSubview(nextButton);
    // Both side constraints are kept so that prepareForReuse can adjust them.
    std::tie(leading_, trailing_) =
        layOutQuizButtonRow(*contentView(), *previousButton, *nextButton);
    auto self = sharedAs<FinishedQuizActionsTableViewCell>();
    sendOnTap(*previousButton, self, Action::previous);
    sendOnTap(*nextButton, self, Action::next);
}

// The side inset is read again on each reuse, so reloading the table after a size change brings
// the buttons to the new margins. The trailing constant is negative because it points inwards from
// the trailing edge.
void FinishedQuizActionsTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    const double inset = quizSideInset();
    leading_->setConstant(inset);
    trailing_->setConstant(-inset);
}

} // namespace velmora
