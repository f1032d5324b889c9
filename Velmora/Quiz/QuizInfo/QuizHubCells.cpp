/*
 * Builds the hub's small rows on one clear base cell and places their views by frame. Each row
 * makes its views in didInit, after the base has set the common look, and sizes them in
 * layoutSubviews after the base's own pass. The statistics row takes its values through configure,
 * which can run again on a reused cell, while the other two rows show fixed texts. The failure row
 * only reports a tap through eventHandler; loading again is left to the owner of that handler.
 */
#include "Velmora/Quiz/QuizInfo/QuizHubCells.hpp"

#include "Velmora/Quiz/QuizInfo/QuizCard.hpp"
#include "Velmora/Quiz/QuizInfo/QuizScore.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/StringFormat.hpp"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

std::string localized(const char* key) {
    return sys::Bundle::main().localizedString(key);
}

TextAttributesStyle textStyle(const char* font, double size, sys::ui::Color color) {
    return quizText(font, size, color, sys::ui::TextAlignment::center);
}

std::shared_ptr<sys::ui::Label> centredLabel(const char* font, double size) {
    auto label = sys::ui::make<sys::ui::Label>();
    label->setFont(sys::ui::Font(font, size));
    label->setTextColor(sys::ui::Color::black());
    label->setTextAlignment(sys::ui::TextAlignment::center);
    return label;
}

/// A number over its description, centred in the card.
void layoutCard(sys::ui::View& card, sys::ui::Label& top, sys::ui::Label& bottom) {
    const auto bounds = card.bounds();
    const double width = std::max(0.0, bounds.size.width - 16);
    // The description is measured first and ends 16 above the card's bottom; the number gets the
    // height that is left. In a card 100 high, a description 19 high starts at 65 and the number
    // spans 16 to 65.
    const double bottomHeight = bottom.sizeThatFits({width, 100}).height;
    bottom.setFrame({{8, bounds.size.height - 16 - bottomHeight}, {width, bottomHeight}});
    top.setFrame({{8, 16}, {width, std::max(0.0, bottom.frame().minY() - 16)}});
}

} // namespace

void QuizHubCell::didInit() {
    TableViewCell::didInit();
    // Both the cell and its content view are cleared, so that the hub's background shows around
    // the cards.
    setBackgroundColor(sys::ui::Color::clear());
    contentView()->setBackgroundColor(sys::ui::Color::clear());
    setSelectionStyle(sys::ui::TableViewCellSelectionStyle::none);
}

void QuizHistoryEmptyTableViewCell::didInit() {
    QuizHubCell::didInit();
    label = sys::ui::make<sys::ui::Label>();
    label->setAttributedText(styledText(
        localized("quizzes.history.empty.description"),
        textStyle("SFProDisplay-Regular", 15, sys::ui::Color::white().withAlphaComponent(0.5))));
    label->layer()->setCornerRadius(12);
    label->setClipsToBounds(true);
    label->layer()->setBorderWidth(2);
    label->layer()->setBorderColor(sys::ui::Color::white().withAlphaComponent(0.5));
    contentView()->addSubview(label);
}

void QuizHistoryEmptyTableViewCell::layoutSubviews() {
    QuizHubCell::layoutSubviews();
    const double inset = quizSideInset();
    // 5 above and a height of 50 fill the row's 55, so the border ends at the row's lower edge.
    label->setFrame(
        {{inset, 5}, {std::max(0.0, contentView()->bounds().size.width - 2 * inset), 50}});
}

void QuizStatisticTableViewCell::didInit() {
    QuizHubCell::didInit();
    finishedQuizesView = makeQuizCard();
    scoreView = makeQuizCard();
    finishedCountLabel = centredLabel("SFProDisplay-Regular", 40);
    finishedDescription = centredLabel("SFProDisplay-Medium", 16);
    scoreLabel = centredLabel("SFProDisplay-Regular", 40);
    scoreDescription = centredLabel("SFProDisplay-Medium", 16);
    // This caption is fixed; the one under the finished count depends on the count and is set in
    // configure.
    scoreDescription->setText(localized("quizzes.avarageScore"));
    contentView()->addSubview(finishedQuizesView);
    contentView()->addSubview(scoreView);
    finishedQuizesView->addSubview(finishedCountLabel);
    finishedQuizesView->addSubview(finishedDescription);
    scoreView->addSubview(scoreLabel);
    scoreView->addSubview(scoreDescription);
}

sys::ui::AttributedString QuizStatisticTableViewCell::scoreText(const QuizStatistic& statistic) {
    auto text = styledText(std::to_string(averageScore(statistic)),
                           textStyle("SFProDisplay-Medium", 40, colorWithHex("#0084FF")));
    text.append(styledText("%", textStyle("SFProDisplay-Medium", 18, sys::ui::Color::black())));
    return text;
}

void QuizStatisticTableViewCell::configure(const QuizStatistic& statistic) {
    scoreLabel->setAttributedText(scoreText(statistic));
    const auto finished = statistic.get(QuizStatistic::finishedQuizsCount);
    finishedCountLabel->setText(std::to_string(finished));
    // The count goes through the localised format together with the locale, so the wording can
    // depend on the number.
    const std::array arguments{sys::FormatArgument::integer(finished)};
    finishedDescription->setText(
        sys::formatString(localized("quizzes.completed"), sys::Locale::current(), arguments));
}

void QuizStatisticTableViewCell::layoutSubviews() {
    QuizHubCell::layoutSubviews();
    const double inset = quizSideInset();
    // Two equal cards share what the insets and the gap of 8 leave: a row 375 wide with insets of
    // 16 gives (375 - 32 - 8) / 2 = 167.5 each. The clamp keeps the width from going negative
    // while the cell is still narrower than its margins.
    const double width = std::max(0.0, (contentView()->bounds().size.width - 2 * inset - 8) / 2);
    finishedQuizesView->setFrame({{inset, 0}, {width, rowHeight}});
    scoreView->setFrame({{inset + width + 8, 0}, {width, rowHeight}});
    layoutCard(*finishedQuizesView, *finishedCountLabel, *finishedDescription);
    layoutCard(*scoreView, *scoreLabel, *scoreDescription);
}

double QuizCategoriesLoadFailedTableViewCell::rowHeight() {
    // A phone stacks the button under the texts and needs more height than an iPad, where it
    // stands beside them. The hub's heightForRow and layoutSubviews both use this value, so the
    // card fills its row.
    return isIPad() ? 130 : 191;
}

void QuizCategoriesLoadFailedTableViewCell::didInit() {
    QuizHubCell::didInit();
    sideInset_ = quizSideInset();
    content = sys::ui::make<sys::ui::View>();
    content->setBackgroundColor(sys::ui::Color::white());
    content->layer()->setCornerRadius(12);
    titleLabel = sys::ui::make<sys::ui::Label>();
    titleLabel->setText(localized("Oops…"));
    titleLabel->setFont(sys::ui::Font("SFProDisplay-Medium", 28));
    titleLabel->setTextColor(colorWithHex("#151822"));
    titleLabel->setNumberOfLines(1);
    descriptionLabel = sys::ui::make<sys::ui::Label>();
    descriptionLabel->setText(localized("quiz.generate.error"));
    descriptionLabel->setFont(sys::ui::Font("SFProDisplay-Regular", 15));
    descriptionLabel->setTextColor(colorWithHex("#1e2533"));
    // Zero means no line limit, so a long translation wraps; layoutSubviews measures the resulting
    // height.
    descriptionLabel->setNumberOfLines(0);
    tryAgainButton = sys::ui::make<sys::ui::Button>(sys::ui::ButtonType::system);
    tryAgainButton->setBackgroundColor(colorWithHex("#1a90ff"));
    tryAgainButton->layer()->setCornerRadius(12);
    tryAgainButton->setClipsToBounds(true);
    auto title = textStyle("SFProText-Bold", 17, sys::ui::Color::white());
    title.kern = -0.03;
    tryAgainButton->setAttributedTitle(styledText(localized("Try again"), title),
                                       sys::ui::normalState);
    // The cell owns the button and the button owns this closure, so a strong reference would keep
    // the cell alive for good. The handler is looked up at the tap, which lets the hub set it
    // after didInit or replace it on reuse.
    auto weakSelf = weakAs<QuizCategoriesLoadFailedTableViewCell>();
    tryAgainButton->addAction(
        [weakSelf](sys::ui::Control&) {
            auto self = weakSelf.lock();
            if (self && self->eventHandler) {
                self->eventHandler(Action::tryAgain);
            }
        },
        sys::ui::touchUpInside);
    contentView()->addSubview(content);
    content->addSubview(tryAgainButton);
    content->addSubview(titleLabel);
    content->addSubview(descriptionLabel);
}

void QuizCategoriesLoadFailedTableViewCell::layoutSubviews() {
    QuizHubCell::layoutSubviews();
    const double height = rowHeight();
    content->setFrame(
        {{sideInset_, 0},
         {std::max(0.0, contentView()->bounds().size.width - 2 * sideInset_), height}});
    // Read back from the frame just set, so the insets and the clamp are already in it.
    const double width = content->bounds().size.width;
    const bool pad = isIPad();
    const double leading = pad ? 24 : 16;
    // The button is placed before the texts because on an iPad they end 8 left of it. On a card
    // 700 wide the button starts at 365, which leaves the texts 24 to 357, a width of 333.
    if (pad) {
        tryAgainButton->setFrame({{width - 24 - 311, height - 24 - 56}, {311, 56}});
    } else {
        // On a phone the button spans the card and starts at 191 - 16 - 56 = 119, below the texts.
        tryAgainButton->setFrame({{16, height - 16 - 56}, {std::max(0.0, width - 32), 56}});
    }
    const double titleRight = pad ? tryAgainButton->frame().minX() - 8 : width - 16;
    const double titleWidth = std::max(0.0, titleRight - leading);
    titleLabel->setFrame(
        {{leading, 24}, {titleWidth, titleLabel->sizeThatFits({titleWidth, 100}).height}});
    const double descriptionHeight = descriptionLabel->sizeThatFits({titleWidth, 1000}).height;
    // Hangs 8 below the title's measured bottom, so the title's frame has to be set first.
    descriptionLabel->setFrame(
        {{leading, titleLabel->frame().maxY() + 8}, {titleWidth, descriptionHeight}});
}

} // namespace velmora
