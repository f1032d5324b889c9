/*
 * Shows the start screen of a new quiz and, on a tap, stores the quiz and passes it on. didInit
 * builds the views and ties the button to start(); layout then places everything from the button
 * upwards, each block sitting above the one measured before it. start() writes to the database
 * first and calls eventHandler only when the write succeeded, with started_ keeping a later tap
 * from doing either again.
 */
#include "Velmora/Quiz/StartQuiz/QuizStartViewController.hpp"

#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/ConsoleLog.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

#include <algorithm>

namespace velmora {

namespace {

std::shared_ptr<sys::ui::Label> rowLabel(const char* key) {
    auto label = sys::ui::make<sys::ui::Label>();
    label->setFont(sys::ui::Font("SFProDisplay-Semibold", 17));
    label->setTextColor(sys::ui::Color::white());
    label->setNumberOfLines(2);
    label->setText(sys::Bundle::main().localizedString(key));
    return label;
}

std::shared_ptr<sys::ui::ImageView> rowIcon(const char* name) {
    return sys::ui::make<sys::ui::ImageView>(
        sys::ui::imageNamed(name, sys::Bundle::main(), sys::ui::Screen::main().scale()));
}

/// Lays one row out, the icon at the left and the text beside it; answers the
/// row's height for `width`.
double layoutRow(sys::ui::ImageView& icon, sys::ui::Label& label, double width) {
    // The icon takes 24 points and the gap 8, so a width of 340 leaves 308 for the text; a width
    // under 32 gives 0, not a negative size.
    const double textWidth = std::max(0.0, width - 32);
    const double textHeight = label.sizeThatFits({textWidth, 10'000}).height;
    // The taller of the two sets the height and the other is centred: a 20-point text gives a
    // 24-point row with the text at 2, a 40-point text puts the icon at 8.
    const double height = std::max(24.0, textHeight);
    icon.setFrame({{0, (height - 24) / 2}, {24, 24}});
    label.setFrame({{32, (height - textHeight) / 2}, {textWidth, textHeight}});
    return height;
}

} // namespace

QuizStartViewController::QuizStartViewController(Quiz quiz_, sys::objectdb::Database realm)
    : quiz(std::move(quiz_))
    , realm_(std::move(realm))
    , iPad_(isIPad()) {}

void QuizStartViewController::didInit() {
    ViewController::didInit();
    titleLabel = sys::ui::make<sys::ui::Label>();
    titleLabel->setFont(sys::ui::Font("SFProDisplay-Bold", 34));
    titleLabel->setTextColor(sys::ui::Color::white());
    titleLabel->setTextAlignment(sys::ui::TextAlignment::natural);
    titleLabel->setNumberOfLines(2);
    titleLabel->setText(sys::Bundle::main().localizedString("quiz.startQuiz.title"));
    questionsCountLabel = rowLabel("quiz.startQuiz.question.description");
    questionsCountIcon = rowIcon("quizQuestionCountIcon");
    timeLabel = rowLabel("quiz.startQuiz.time.description");
    timeIcon = rowIcon("quizSpendTimeIcont");
    questionView = sys::ui::make<sys::ui::View>();
    timeView = sys::ui::make<sys::ui::View>();
    questionView->setBackgroundColor(sys::ui::Color::clear());
    timeView->setBackgroundColor(sys::ui::Color::clear());

    startButton = sys::ui::make<sys::ui::Button>();
    startButton->setBackgroundColor(appGreen());
    startButton->layer()->setCornerRadius(12);
    startButton->setClipsToBounds(true);
    TextAttributesStyle title;
    title.fontName = "SFProText-Bold";
    title.fontSize = 17;
    title.kern = -0.03;
    title.alignment = sys::ui::TextAlignment::center;
    startButton->setAttributedTitle(styledText(sys::Bundle::main().localizedString("Start"), title),
                                    sys::ui::normalState);
    // The controller owns the button and the button keeps this action, so a strong capture would
    // be a cycle that never frees either.
    auto weakSelf = weakAs<QuizStartViewController>();
    startButton->addAction(
        [weakSelf](sys::ui::Control&) {
            if (auto self = weakSelf.lock()) {
                self->start();
            }
        },
        sys::ui::touchUpInside);

    auto root = view();
    root->addSubview(startButton);
    root->addSubview(titleLabel);
    root->addSubview(questionView);
    root->addSubview(timeView);
    questionView->addSubview(questionsCountLabel);
    questionView->addSubview(questionsCountIcon);
    timeView->addSubview(timeLabel);
    timeView->addSubview(timeIcon);
}

void QuizStartViewController::viewWillLayoutSubviews() {
    const auto bounds = view()->bounds();
    sys::ui::Rect button;
    if (iPad_) {
        button = {{bounds.midX() - 240, bounds.size.height - 120 - 56}, {480, 56}};
    } else {
        const double bottomMargin =
            view()->safeAreaInsets().bottom + view()->layoutMargins().bottom;
        // At 390 by 844 with a bottom margin of 34, the button is at x 25, y 730 and 340 wide.
        button = {{25, bounds.size.height - bottomMargin - 24 - 56},
                  {std::max(0.0, bounds.size.width - 50), 56}};
    }
    startButton->setFrame(button);
    const double width = button.size.width;
    const double timeHeight = layoutRow(*timeIcon, *timeLabel, width);
    // A row's height must be measured before its top is known: from a button at 730, a 24-point
    // row starts at 634 on a phone, and the question row, 16 above it, at 594.
    const double timeTop = button.minY() - (iPad_ ? 107 : 72) - timeHeight;
    timeView->setFrame({{button.minX(), timeTop}, {width, timeHeight}});
    const double questionHeight = layoutRow(*questionsCountIcon, *questionsCountLabel, width);
    const double questionTop = timeTop - 16 - questionHeight;
    questionView->setFrame({{button.minX(), questionTop}, {width, questionHeight}});
    const double titleHeight = titleLabel->sizeThatFits({width, 10'000}).height;
    titleLabel->setFrame(
        {{button.minX(), questionTop - (iPad_ ? 40 : 32) - titleHeight}, {width, titleHeight}});
}

void QuizStartViewController::start() {
    if (started_) {
        return;
    }
    try {
        realm_.write([&] {
            // The member is const, so add gets a local copy.
            auto stored = quiz;
            realm_.add(stored);
        });
    } catch (const sys::objectdb::DatabaseError& error) {
        sys::ui::consoleLog(std::string("The quiz could not be stored: ") + error.what());
        return;
    }
    // Set only after the write, so a failed one can be retried, and before the handler, so a call
    // to start() from inside it returns at once.
    started_ = true;
    if (eventHandler) {
        eventHandler(Action{quiz});
    }
}

} // namespace velmora
