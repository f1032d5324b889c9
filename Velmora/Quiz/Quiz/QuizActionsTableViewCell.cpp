/*
 * Builds a table row of two equally wide buttons, help on the left and a main action on the right,
 * and reports taps through eventHandler. The row's layout and the outlined style are free
 * functions that work on whatever buttons they are given. The cell keeps the two side constraints
 * so that updateInsets can move the edges later, and setState stores the state from which
 * updateActionButton redraws the right button.
 */
#include "Velmora/Quiz/Quiz/QuizActionsTableViewCell.hpp"

#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/LayerShadow.hpp"
#include "system/bundle/Bundle.hpp"

namespace velmora {

using namespace sys::ui;

// Both buttons must already be inside contentView, since the constraints tie them to it. Pinning
// them to top and bottom at a height of 56 also gives the row its height. With a content width of
// 390 and an inset of 16, each button is (390 - 32 - 8) / 2 = 175 wide. The leading and trailing
// constraints are returned, in that order, because they alone depend on the inset.
std::pair<std::shared_ptr<LayoutConstraint>, std::shared_ptr<LayoutConstraint>>
layOutQuizButtonRow(View& contentView, Button& left, Button& right) {
    left.setTranslatesAutoresizingMaskIntoConstraints(false);
    right.setTranslatesAutoresizingMaskIntoConstraints(false);
    const double inset = quizSideInset();
    auto leading = left.leadingAnchor().constraint(contentView.leadingAnchor(), inset);
    auto trailing = right.trailingAnchor().constraint(contentView.trailingAnchor(), -inset);
    LayoutConstraint::activate({
        leading,
        trailing,
        left.topAnchor().constraint(contentView.topAnchor()),
        left.bottomAnchor().constraint(contentView.bottomAnchor()),
        left.heightAnchor().constraint(56),
        left.trailingAnchor().constraint(right.leadingAnchor(), -8),
        right.topAnchor().constraint(contentView.topAnchor()),
        right.bottomAnchor().constraint(contentView.bottomAnchor()),
        right.heightAnchor().constraint(56),
        right.widthAnchor().constraint(left.widthAnchor()),
    });
    return {leading, trailing};
}

// Disabling the button fades only its title, to 0.3 opacity; the border and the clear background
// are the same in both states.
void styleOutlinedQuizButton(Button& button, const std::string& title) {
    button.setTitle(title, normalState);
    button.setTitleColor(Color::white(), normalState);
    button.setTitleColor(Color::sRGB(1, 1, 1, 0.3), disabledState);
    button.titleLabel()->setFont(Font("SFProText-Semibold", 17));
    button.setBackgroundColor(Color::clear());
    button.layer()->setBorderWidth(2);
    button.layer()->setBorderColor(Color::sRGB(1, 1, 1, 0.3));
    applyShadow(*button.layer(), Color::black(), 0.1, 0, 4, 9, 0);
    button.layer()->setCornerRadius(12);
    button.setClipsToBounds(true);
}

void QuizActionsTableViewCell::didInit() {
    TableViewCell::didInit();
    setBackgroundColor(Color::clear());
    contentView()->setBackgroundColor(Color::clear());
    setSelectionStyle(TableViewCellSelectionStyle::none);
    helpButton = make<Button>(ButtonType::system);
    styleOutlinedQuizButton(*helpButton, sys::Bundle::main().localizedString("quiz.help"));
    helpButton->setAccessibilityIdentifier(helpIdentifier);
    actionButton = make<Button>(ButtonType::system);
    actionButton->layer()->setCornerRadius(12);
    actionButton->setClipsToBounds(true);
    actionButton->titleLabel()->setFont(Font("SFProText-Bold", 17));
    actionButton->setAccessibilityIdentifier(actionIdentifier);
    contentView()->addSubview(helpButton);
    contentView()->addSubview(actionButton);
    // Comes after the buttons are added, and fills the two constraints that updateInsets relies
    // on.
    std::tie(leading_, trailing_) = layOutQuizButtonRow(*contentView(), *helpButton, *actionButton);
    // The cell owns the buttons and they own these closures, so the closures hold the cell weakly
    // to avoid a cycle.
    std::weak_ptr<QuizActionsTableViewCell> weakSelf = weakAs<QuizActionsTableViewCell>();
    helpButton->addAction(
        [weakSelf](Control&) {
            auto self = weakSelf.lock();
            if (self && self->eventHandler) {
                self->eventHandler(Action::help);
            }
        },
        touchUpInside);
    actionButton->addAction(
        [weakSelf](Control&) {
            auto self = weakSelf.lock();
            if (self && self->eventHandler) {
                self->eventHandler(Action::action);
            }
        },
        touchUpInside);
    // Draws the right button from its initial state, so it has a title and colours even before the
    // first setState.
    updateActionButton();
}

void QuizActionsTableViewCell::updateInsets() {
    const double inset = quizSideInset();
    leading_->setConstant(inset);
    // Negative, because the right edge lies inside the content view's trailing edge.
    trailing_->setConstant(-inset);
}

// The side inset may have changed since the cell was last laid out, so it is read again. The state
// and eventHandler are not reset here and stay until the owner sets them.
void QuizActionsTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    updateInsets();
}

void QuizActionsTableViewCell::setState(State state) {
    state_ = state;
    updateActionButton();
}

// The same button passes from one kind to another, so each branch sets the title, its colour, the
// background and the enabled flag; one left out would keep the previous kind's look.
void QuizActionsTableViewCell::updateActionButton() {
    const auto& bundle = sys::Bundle::main();
    const Color blue = Color::sRGB(0, 132 / 255.0, 1, 1);
    switch (state_.kind) {
    case State::Kind::check:
        actionButton->setTitle(bundle.localizedString("quiz.check"), normalState);
        actionButton->setTitleColor(blue, normalState);
        actionButton->setTitleColor(Color::sRGB(0, 132 / 255.0, 1, 0.5), disabledState);
        // The background is not set per control state as the title colour is, so the disabled
        // look, white at half opacity, is chosen by hand.
        actionButton->setBackgroundColor(state_.enabled ? Color::white()
                                                        : Color::sRGB(1, 1, 1, 0.5));
        actionButton->setEnabled(state_.enabled);
        return;
    // Next and finish differ only in their title. Both are always enabled, whatever state_.enabled
    // says, so they need no disabled colours.
    case State::Kind::next:
    case State::Kind::finish:
        actionButton->setTitle(
            bundle.localizedString(state_.kind == State::Kind::next ? "quiz.next" : "quiz.finish"),
            normalState);
        actionButton->setTitleColor(Color::white(), normalState);
        actionButton->setBackgroundColor(appGreen());
        actionButton->setEnabled(true);
        return;
    }
}

} // namespace velmora
