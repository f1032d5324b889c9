/*
 * Builds, fills and lays out one row of the quiz history. didInit makes the subviews, configure
 * fills them for a quiz and asks for a new layout, and layoutSubviews places them by hand from the
 * card's width. The score's place depends on state that configure leaves behind, the stored quiz
 * and scoreBesideArrow_, so configure has to run before the layout that is to show it. The
 * category icon may arrive later from a download, whose task is kept so that a cell reused for
 * another quiz can cancel it.
 */
#include "Velmora/Quiz/QuizInfo/QuizHistoryTableViewCell.hpp"

#include "Velmora/Quiz/FinishQuiz/FormattedDuration.hpp"
#include "Velmora/Quiz/QuizInfo/QuizCard.hpp"
#include "Velmora/Quiz/QuizInfo/QuizImages.hpp"
#include "Velmora/Quiz/QuizInfo/QuizScore.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Quiz/QuizServerCategory.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Screen.hpp"

#include <algorithm>

namespace velmora {

namespace {

std::shared_ptr<sys::ui::Label> label(const char* font, double size) {
    auto made = sys::ui::make<sys::ui::Label>();
    made->setFont(sys::ui::Font(font, size));
    made->setTextColor(sys::ui::Color::black());
    return made;
}

} // namespace

void QuizHistoryTableViewCell::didInit() {
    SwipeTableCell::didInit();
    styleQuizRow(*this);
    content = makeQuizCard();
    contentView()->addSubview(content);
    timeImageView = sys::ui::make<sys::ui::ImageView>(quizImage("timeIcon"));
    categoryIconImageView = sys::ui::make<sys::ui::ImageView>();
    categoryNameLabel = label("SFProRounded-Medium", 16);
    // A phone puts the time icon at x 64, where the title would start, so the title shows only on
    // an iPad.
    categoryNameLabel->setHidden(!isIPad());
    timeLabel = label("SFProDisplay-Medium", 14);
    scoreLabel = label("SFProDisplay-Medium", 16);
    arrowImageView = sys::ui::make<sys::ui::ImageView>(quizImage("rightArrow"));
    arrowImageView->setContentMode(sys::ui::ContentMode::center);
    for (const auto& view : std::initializer_list<std::shared_ptr<sys::ui::View>>{
             categoryIconImageView, timeImageView, timeLabel, scoreLabel, arrowImageView,
             categoryNameLabel}) {
        content->addSubview(view);
    }
}

std::string QuizHistoryTableViewCell::timeText(const Quiz& quiz) {
    return quiz.get(Quiz::finished) ? formattedDuration(quiz.get(Quiz::time))
                                    : sys::Bundle::main().localizedString("quizzes.incomplete");
}

// One style serves both parts and turns black in between: 7 correct answers of 10 give a blue "7"
// and a black "/10".
sys::ui::AttributedString QuizHistoryTableViewCell::scoreText(const Quiz& quiz) {
    auto style = quizText("SFProDisplay-Medium", 16, colorWithHex("#0084FF"));
    auto text = styledText(std::to_string(correctAnswers(quiz)), style);
    style.color = sys::ui::Color::black();
    text.append(styledText("/" + std::to_string(quiz.get(Quiz::questions).size()), style));
    return text;
}

void QuizHistoryTableViewCell::configure(const Quiz& shown, const sys::objectdb::Database& realm) {
    quiz = shown;
    timeLabel->setText(timeText(shown));
    const auto categoryId = shown.get(Quiz::categoryId);
    if (const auto category = realm.object<QuizServerCategory>(categoryId)) {
        categoryNameLabel->setText(category->get(QuizServerCategory::title));
        loadIcon(category->get(QuizServerCategory::icon));
    } else if (categoryId == "1") {
        // This icon is set at once, so a download still running for the cell's former quiz is
        // cancelled first, lest its result replace the picture.
        iconTask_.cancel();
        categoryIconImageView->setImage(quizImage("algebraCategoryIcon"));
        categoryNameLabel->setText(sys::Bundle::main().localizedString("Basic Algebra"));
    }
    scoreLabel->setAttributedText(scoreText(shown));
    const bool finished = shown.get(Quiz::finished);
    scoreLabel->setHidden(!finished);
    // An unfinished quiz can be continued, so it gets the arrow. scoreBesideArrow_ keeps its old
    // value here; layoutSubviews reads it only for a finished quiz.
    if (!finished) {
        arrowImageView->setHidden(false);
    } else {
        // The hub's willSelectRow makes the same test, so the arrow appears on just those rows
        // that can be tapped.
        scoreBesideArrow_ = everyQuestionAnswered(shown);
        arrowImageView->setHidden(!scoreBesideArrow_);
    }
    setNeedsLayout();
}

void QuizHistoryTableViewCell::loadIcon(const std::string& address) {
    // Cancelled before the address is checked, so an address that is not fetched also ends the
    // former download.
    iconTask_.cancel();
    const auto url = sys::URL::fromString(address);
    // only web addresses are fetched; anything else leaves the icon as it is
    if (!url || !url->isWebURL()) {
        return;
    }
    // The download can outlast the cell, hence the weak reference. A result that holds no image
    // leaves the icon unchanged.
    auto weakSelf = weakAs<QuizHistoryTableViewCell>();
    iconTask_ = sys::sdk::imagedownloader::ImageDownloader::shared().retrieveImage(
        *url, sys::ui::Screen::main().scale(),
        [weakSelf](sys::sdk::imagedownloader::ImageResult result) {
            auto self = weakSelf.lock();
            if (const auto* image = std::get_if<sys::ui::Image>(&result); self && image) {
                self->categoryIconImageView->setImage(std::make_shared<sys::ui::Image>(*image));
            }
        });
}

void QuizHistoryTableViewCell::layoutSubviews() {
    SwipeTableCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const double inset = quizSideInset();
    // The card is 52 high with 4 above it and 4 below, which fills rowHeight (60); midY is the
    // middle of the card, not of the row.
    content->setFrame({{inset, 4}, {std::max(0.0, bounds.size.width - 2 * inset), 52}});
    const double width = content->bounds().size.width;
    const double midY = 26;
    categoryIconImageView->setFrame({{8, midY - 20}, {40, 40}});
    const auto nameSize = categoryNameLabel->sizeThatFits({width, 52});
    categoryNameLabel->setFrame({{64, midY - nameSize.height / 2}, nameSize});
    // On a phone the time starts 16 after the icon, which ends at 48; on an iPad it is counted
    // from the right edge, leaving the room between for the title.
    const double timeIconX = isIPad() ? width - 180 - 24 : 64;
    timeImageView->setFrame({{timeIconX, midY - 12}, {24, 24}});
    const double timeX = timeIconX + 28;
    const auto timeSize = timeLabel->sizeThatFits({width, 52});
    // The text stops at least 60 before the card's right edge. On a phone card 343 wide it starts
    // at 92 and gets at most 191.
    timeLabel->setFrame(
        {{timeX, midY - timeSize.height / 2},
         {std::min(timeSize.width, std::max(0.0, width - 60 - timeX)), timeSize.height}});
    arrowImageView->setFrame({{width - 8 - 24, midY - 12}, {24, 24}});
    const auto scoreSize = scoreLabel->sizeThatFits({width, 52});
    double scoreRight = width - 40;
    // The arrow's frame must be set by now. On a card 343 wide the arrow starts at 311, so the
    // score ends at 307 beside it, or at 327 when there is no arrow.
    if (quiz && quiz->get(Quiz::finished)) {
        scoreRight = scoreBesideArrow_ ? arrowImageView->frame().minX() - 4 : width - 16;
    }
    scoreLabel->setFrame({{scoreRight - scoreSize.width, midY - scoreSize.height / 2}, scoreSize});
}

void QuizHistoryTableViewCell::setHighlighted(bool highlighted) {
    showQuizCardPressed(*content, highlighted);
}

} // namespace velmora
