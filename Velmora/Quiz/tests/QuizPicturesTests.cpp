// A quiz played in the flow with the real web engine: the question page is drawn and measured,
// the grid cell's report lays the table out again, and the result shows time and score. Saves
// the pictures of the question and the result when VELMORA_SCREENSHOT_DIR is set.
#include "Velmora/Quiz/FinishQuiz/QuizFinishViewController.hpp"
#include "Velmora/Quiz/Quiz/QuizQuestionTableViewCell.hpp"
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"
#include "Velmora/Quiz/QuizContainer/QuizCoordinatorViewController.hpp"
#include "Velmora/Quiz/tests/QuizPlayFixtures.hpp"
#include "system/ui/ActivityViewController.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <any>
#include <cstdlib>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using testing::QuestionSpec;

// The longest wait for a page to be drawn or a download to fail before the test gives up.
constexpr std::chrono::seconds engineTimeout{60};

const char* questionPage = R"(<html><head><link rel="stylesheet" href="question.css"></head>
<body><p style="margin:8px 16px">Which number solves <b>3x + 4 = 19</b>? Pick it below.</p>
</body></html>)";

// A marker without a background counts as clear, so it can be compared like the others.
Color markerColor(const View& marker) {
    return marker.backgroundColor().value_or(Color::clear());
}

// One color for each marker in the order of the stack, so index 0 belongs to the first one.
std::vector<Color> markerColors(const StackView& stack) {
    std::vector<Color> colors;
    for (const auto& marker : stack.arrangedSubviews()) {
        colors.push_back(markerColor(*marker));
    }
    return colors;
}

// Faults are expected to be none but do not end the test, so the later steps and the second
// picture still run. The leading colons reach GoogleTest's namespace, which velmora::testing would
// otherwise hide.
void takeChecked(View& view, const char* name) {
    const auto faults = sys::ui::testing::takePicture(view, name);
    EXPECT_TRUE(faults.empty()) << name << ": " << ::testing::PrintToString(faults);
}

TEST(QuizPictures, AQuestionPageIsMeasuredAndTheResultShowsTimeAndScore) {
    testing::QuizPictureWindow host;
    testing::QuizDatabase store;
    // "7" is the category that addQuiz gives a quiz by default; the title stored here is what the
    // result and the shared text must contain.
    store.addCategory("7", "Linear Equations");
    auto quiz = store.addQuiz({QuestionSpec{"grid", {false, true, false, false}},
                               QuestionSpec{"list", {true, false, false, false}}});
    // The quiz is already stored, so it can be changed only inside a write. It starts with 95
    // seconds on its clock.
    store.database.write([&] {
        quiz.get(Quiz::questions)[0].set(QuizQuestion::question, questionPage);
        quiz.set(Quiz::time, 95);
    });
    // The environment reads this variable by reference, so assigning to it moves the flow's clock.
    sys::Date now{5000};
    // The flow starts at Play and this test goes from there to the result, so plain screens are
    // enough for the other two factories.
    QuizCoordinatorViewController::Environment environment{
        [&] { return store.database; },
        [](const QuizServerCategory&, std::function<void(std::optional<Quiz>)>) {
            return make<ViewController>();
        },
        [](const Quiz&, std::function<void(Quiz)>) { return make<ViewController>(); },
        testing::offlineHelp(),
        [&] { return now; },
    };
    auto flow =
        make<QuizCoordinatorViewController>(QuizCoordinatorViewController::Play{quiz}, environment);
    host.push(flow);
    auto screen = std::dynamic_pointer_cast<QuizViewController>(flow->currentViewController);
    ASSERT_TRUE(screen);
    // The grid cell reports each measurement and the table reloads: look the cell up anew.
    std::shared_ptr<QuizQuestionTableViewCell> cell;
    // Waits until the web view's latest picture is as high as its frame, which means that the page
    // was drawn again after its height was applied. Layout runs on every turn because a reload can
    // leave the row without a cell for a while; the last cell found is kept for the checks below.
    ASSERT_TRUE(sys::ui::testing::pumpUntil(
        [&] {
            host.window->layoutIfNeeded();
            cell = std::dynamic_pointer_cast<QuizQuestionTableViewCell>(
                screen->tableView->cellForRow(IndexPath{0, 0}));
            if (!cell) {
                return false;
            }
            const auto& picture = cell->page->webView->latestSnapshot();
            return cell->page->webView->frame().height() != 50 && picture &&
                   picture->size().height == cell->page->webView->frame().height();
        },
        engineTimeout))
        << "the page's height and picture " << (cell ? cell->page->webView->frame().height() : -1)
        << " "
        << (cell && cell->page->webView->latestSnapshot()
                ? cell->page->webView->latestSnapshot()->size().height
                : -1)
        << " " << (cell ? cell->page->webView->frame().width() : -1);
    EXPECT_GT(cell->page->webView->frame().height(), 20);
    EXPECT_EQ(cell->imageContentView->frame().height(), 0) << "no picture, no white block";

    EXPECT_EQ(markerColors(*flow->topView->stackView)[0], progressMarkerColor(3))
        << "the bar shows the question on screen";
    auto tiles = sys::ui::testing::find<CollectionView>(
        screen->view(), QuizAnswersTableViewCell::collectionIdentifier);
    ASSERT_TRUE(tiles);
    // Item 1 is the right answer of the first question. The action that follows checks the choice
    // and stays on the question.
    tiles->tapItem(IndexPath{0, 1});
    screen->handleActionsCellAction(QuizActionsTableViewCell::Action::action);
    host.settle();
    auto chosen =
        std::dynamic_pointer_cast<QuizAnswerCollectionViewCell>(tiles->cellForItem({0, 1}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->state, QuizAnswerCollectionViewCell::State::success);
    EXPECT_FALSE(chosen->greatLabel->isHidden());
    takeChecked(*host.window, "quiz-question.png");

    // The clock moves while the quiz is still being played, so the 40 seconds count towards its
    // time.
    now = sys::Date{now.timeIntervalSinceReferenceDate + 40};
    // With the answer already checked, the same action now goes on to the second question.
    screen->handleActionsCellAction(QuizActionsTableViewCell::Action::action);
    host.settle();
    screen->selectAnswer(0);
    // The first action checks the answer and the second, as this is the last question, leads to
    // the result.
    screen->handleActionsCellAction(QuizActionsTableViewCell::Action::action);
    screen->handleActionsCellAction(QuizActionsTableViewCell::Action::action);
    host.settle();
    auto finish = std::dynamic_pointer_cast<QuizFinishViewController>(flow->currentViewController);
    ASSERT_TRUE(finish);
    EXPECT_TRUE(finish->animationView->animation().has_value());
    EXPECT_GT(finish->animationView->currentTime(), 0) << "the animation played as it appeared";
    // 95 seconds stored before plus 40 played make 135, shown below as 2 minutes and 15 seconds.
    EXPECT_EQ(quiz.get(Quiz::time), 135);
    EXPECT_EQ(finish->timeLabel->text(), " 2m : 15s");
    // Both questions were answered correctly: 2 of 2.
    EXPECT_EQ(finish->scoreLabel->attributedText()->string(), "100%");
    EXPECT_EQ(finish->descriptionLabel->text()->find("Linear Equations") != std::string::npos,
              true);
    // The result area is compared with the frames of its views, so they must be laid out first.
    host.window->layoutIfNeeded();
    const Rect result = finish->resultRect();
    EXPECT_EQ(result.minY(), finish->animationView->frame().minY());
    EXPECT_EQ(result.maxY(), finish->timeView->frame().maxY());
    takeChecked(*host.window, "quiz-finish.png");

    // The shared picture: the result area, 10 points wider on each side and taller at the bottom,
    // from the finish screen's place under the bar.
    ASSERT_TRUE(sys::ui::testing::tap(*finish->shareButton));
    host.settle();
    auto sheet = std::dynamic_pointer_cast<ActivityViewController>(
        host.navigation->presentedViewController());
    ASSERT_TRUE(sheet);
    // The order is fixed, text first and picture second, and any_cast throws unless the item has
    // exactly the type named.
    ASSERT_EQ(sheet->activityItems().size(), 2u);
    const auto text = std::any_cast<std::string>(sheet->activityItems()[0]);
    EXPECT_NE(text.find("Linear Equations"), std::string::npos);
    const auto picture = std::any_cast<std::shared_ptr<const Image>>(sheet->activityItems()[1]);
    // The crop keeps whole pixels of the picture.
    EXPECT_NEAR(picture->size().width, result.width() + 20, 1);
    EXPECT_NEAR(picture->size().height, result.height() + 10, 1);
    EXPECT_TRUE(sheet->subject() &&
                sheet->subject()->find("Linear Equations") != std::string::npos);
}

TEST(QuizPictures, AQuestionPictureThatCannotBeLoadedOffersARetry) {
    testing::QuizWindow host;
    testing::QuizDatabase store;
    auto quiz = store.addQuiz({QuestionSpec{"grid", {true, false}}, QuestionSpec{"grid", {true}}});
    store.database.write([&] {
        // Nothing listens on port 9 of this machine; a file address is never loaded.
        quiz.get(Quiz::questions)[0].set(QuizQuestion::questionImage,
                                         std::string("http://127.0.0.1:9/picture.png"));
        quiz.get(Quiz::questions)[1].set(QuizQuestion::questionImage,
                                         std::string("file:///etc/passwd"));
    });
    auto screen = make<QuizViewController>(quiz, store.database, testing::offlineHelp());
    host.push(screen);
    auto cell = std::dynamic_pointer_cast<QuizQuestionTableViewCell>(
        screen->tableView->cellForRow(IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->imageContentView->alpha(), 1);
    ASSERT_TRUE(sys::ui::testing::pumpUntil(
        [&] {
            // The window's loop does not run by itself, so what the failed download queues there
            // has to be run on each turn.
            host.loop.runUntilIdle();
            return !cell->errorView->isHidden();
        },
        engineTimeout))
        << "the error state";
    cell->refreshButton->sendActions(touchUpInside);
    // Checked before the loop runs again, so a second failure cannot have brought the error back
    // yet.
    EXPECT_TRUE(cell->errorView->isHidden()) << "a retry starts again";

    EXPECT_FALSE(QuizQuestionTableViewCell::pictureURL(quiz.get(Quiz::questions)[1]));
    // The counterpart to the file address: a check that refused every address would pass the line
    // above but not this one.
    EXPECT_TRUE(QuizQuestionTableViewCell::pictureURL(quiz.get(Quiz::questions)[0]));
}

} // namespace
} // namespace velmora
