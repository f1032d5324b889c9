/*
 * Shows the promotion card as a table row and reports a tap on its close button through
 * eventHandler. The views are built once in didInit() and placed by layoutSubviews(); rowHeight()
 * gives the table the matching height beforehand. The cell stores nothing about being closed, so
 * remembering that and removing the row is up to the handler's owner.
 */
#include "Velmora/Quiz/QuizInfo/QuizCalmiraTableViewCell.hpp"

#include "Velmora/Quiz/QuizInfo/Calmira.hpp"
#include "Velmora/Quiz/QuizInfo/QuizCard.hpp"
#include "Velmora/Quiz/QuizInfo/QuizImages.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"

#include <algorithm>

namespace velmora {

// The 8 is the gap layoutSubviews() leaves above the card, so the two have to change together.
// With a side inset of 16, a table 375 wide gives 343 / 5 + 8 = 76.6.
double QuizCalmiraTableViewCell::rowHeight(double tableWidth) {
    return 8 + std::max(0.0, tableWidth - 2 * quizSideInset()) / 5;
}

void QuizCalmiraTableViewCell::didInit() {
    TableViewCell::didInit();
    styleQuizRow(*this);
    content = makeQuizCard();
    contentView()->addSubview(content);
    backgroundImageView = sys::ui::make<sys::ui::ImageView>(quizImage("quizCalmiraBg"));
    label = sys::ui::make<sys::ui::Label>();
    label->setNumberOfLines(0);
    label->setAdjustsFontSizeToFitWidth(true);
    const auto style = quizText("SFProDisplay-Bold", isIPad() ? 18 : 14, colorWithHex("#008aff"),
                                sys::ui::TextAlignment::center);
    label->setAttributedText(
        styledText(sys::Bundle::main().localizedString(CalmiraMarlow::current().bannerKey), style));
    closeButton = sys::ui::make<sys::ui::Button>(sys::ui::ButtonType::system);
    closeButton->setTintColor(colorWithHex("#8f9bb3"));
    closeButton->setTitle("\u2715", sys::ui::normalState);
    closeButton->setTitleColor(colorWithHex("#8f9bb3"), sys::ui::normalState);
    closeButton->setAccessibilityLabel("close");
    // The cell owns the button and the button owns this action, so a strong reference would form a
    // cycle.
    auto weakSelf = weakAs<QuizCalmiraTableViewCell>();
    closeButton->addAction(
        [weakSelf](sys::ui::Control&) {
            auto self = weakSelf.lock();
            if (self && self->eventHandler) {
                self->eventHandler(Action::close);
            }
        },
        sys::ui::touchUpInside);
    // The order of adding is the stacking order: the picture lies at the back and the button in
    // front, where it receives taps.
    content->addSubview(backgroundImageView);
    content->addSubview(label);
    content->addSubview(closeButton);
}

// Drops the handler so that a reused cell cannot report to its former user; it has to be set again
// after each dequeue.
void QuizCalmiraTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    eventHandler = nullptr;
    setNeedsLayout();
}

void QuizCalmiraTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double inset = quizSideInset();
    const auto bounds = contentView()->bounds();
    content->setFrame(
        {{inset, 8},
         {std::max(0.0, bounds.size.width - 2 * inset), std::max(0.0, bounds.size.height - 8)}});
    // The card's own bounds, since the three views below are placed in its coordinates, not in the
    // row's.
    const auto card = content->bounds();
    backgroundImageView->setFrame(card);
    const double labelWidth = isIPad() ? 206 : 157;
    // Leaves at least 4 free above and below: a card 68.6 high allows a label of 60.6, and longer
    // text is shrunk to fit.
    const double labelHeight = std::min(label->sizeThatFits({labelWidth, 1000}).height,
                                        std::max(0.0, card.size.height - 8));
    label->setFrame(
        {{card.midX() - labelWidth / 2, card.midY() - labelHeight / 2}, {labelWidth, labelHeight}});
    closeButton->setFrame({{card.size.width - 32, 8}, {32, 32}});
}

void QuizCalmiraTableViewCell::setHighlighted(bool highlighted) {
    showQuizCardPressed(*content, highlighted);
}

} // namespace velmora
