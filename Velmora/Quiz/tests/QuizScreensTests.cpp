// The quiz play screens driven as a person would: the bar's markers, the answer tiles, the
// check-then-next cycle of the question screen and what it stores, and the review's markers.
#include "Velmora/Quiz/FinishQuiz/QuizFinishViewController.hpp"
#include "Velmora/Quiz/FinishedQuiz/FinishedQuizCells.hpp"
#include "Velmora/Quiz/FinishedQuiz/FinishedQuizViewController.hpp"
#include "Velmora/Quiz/Quiz/QuizProgress.hpp"
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"
#include "Velmora/Quiz/QuizContainer/QuizProgressView.hpp"
#include "Velmora/Quiz/tests/QuizPlayFixtures.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using namespace std::chrono_literals;
using testing::offlineHelp;
using testing::QuestionSpec;
using testing::QuizDatabase;
using testing::QuizWindow;
using testing::states;
using TileState = QuizAnswerCollectionViewCell::State;

// The colours in the order of the bar. A marker without a background counts as clear, so it shows
// up as a wrong colour in a comparison instead of shortening the list.
std::vector<Color> markerColors(const StackView& stack) {
    std::vector<Color> colors;
    for (const auto& marker : stack.arrangedSubviews()) {
        colors.push_back(marker->backgroundColor().value_or(Color::clear()));
    }
    return colors;
}

TEST(QuizProgressBar, ShowsAPlaceholderWithoutAQuizAndOneMarkerPerQuestionWithOne) {
    QuizDatabase store;
    auto quiz = store.addQuiz({{}, {}, {}});
    auto bar = make<QuizProgressView>();
    // Before the first update the bar already holds its ten placeholder markers.
    EXPECT_EQ(bar->stackView->arrangedSubviews().size(), 10u);
    EXPECT_EQ(bar->progressLabel->text(), "0 / 10");

    // The states are set directly, without playing. Stored objects change inside a write, and the
    // elements of `questions` refer to the quiz's own questions, so `quiz` sees the new states.
    store.database.write([&] {
        auto questions = quiz.get(Quiz::questions);
        questions[0].set(QuizQuestion::stateId, QuizQuestion::answeredCorrectly);
        questions[1].set(QuizQuestion::stateId, QuizQuestion::current);
        quiz.set(Quiz::currentQuestionPosition, 1);
    });
    bar->update(quiz);
    // The second update must replace the markers of the first: adding to them would give six for
    // three questions.
    bar->update(quiz);
    EXPECT_EQ(markerColors(*bar->stackView),
              (std::vector<Color>{progressMarkerColor(0), colorWithHex("#c2c2c2"),
                                  colorWithHex("#efebeb")}));
    // The stored position counts from 0 and the label from 1: position 1 of three questions reads
    // "2 / 3".
    EXPECT_EQ(bar->progressLabel->text(), "2 / 3");

    bar->update(std::nullopt);
    EXPECT_EQ(bar->stackView->arrangedSubviews().size(), 10u) << "whatever the quiz's length";
    EXPECT_EQ(bar->progressLabel->text(), "0 / 10");
    // State 1 is a wrong answer, which none of the questions above has, so its red is checked on
    // its own.
    EXPECT_EQ(progressMarkerColor(1), Color::sRGB(235 / 255.0, 0, 0, 1));

    int closes = 0;
    // Pressed before a handler is set: this must do nothing, and the press after it is the one
    // that counts.
    bar->closeButton->sendActions(touchUpInside);
    bar->eventHandler = [&](QuizProgressView::Action) { ++closes; };
    bar->closeButton->sendActions(touchUpInside);
    EXPECT_EQ(closes, 1);
}

// Answers 0 and 2 are right and 1 is wrong, so a checked question can show both a chosen right
// tile and a right one that was missed.
TEST(QuizAnswerTiles, ShowTheChoiceWhileAnsweringAndTheResultOnceChecked) {
    QuizAnswer right;
    right.set(QuizAnswer::isCorrect, true);
    QuizAnswer wrong;
    QuizAnswer alsoRight;
    alsoRight.set(QuizAnswer::isCorrect, true);
    const std::vector<QuizAnswer> answers{right, wrong, alsoRight};
    using P = QuizPlayState;
    struct Case {
        std::optional<std::size_t> selected;
        P state;
        std::vector<TileState> tiles;
    };
    // Before the check a tile tells no more than whether it is chosen. After it, a chosen tile is
    // success or error, a right one not chosen is correct, and a wrong one not chosen stays
    // normal. Choosing 0 therefore gives success, normal, correct.
    const Case cases[] = {
        {std::nullopt, P::defaultState, {TileState::normal, TileState::normal, TileState::normal}},
        {1, P::defaultState, {TileState::normal, TileState::selected, TileState::normal}},
        {0, P::checked, {TileState::success, TileState::normal, TileState::correct}},
        {1, P::checked, {TileState::correct, TileState::error, TileState::correct}},
        {std::nullopt, P::checked, {TileState::correct, TileState::normal, TileState::correct}},
    };
    for (const auto& test : cases) {
        std::vector<TileState> tiles;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            tiles.push_back(answerTileState(answers, i, test.selected, test.state));
        }
        // In the failure message 99 stands for no selection.
        EXPECT_EQ(tiles, test.tiles) << test.selected.value_or(99) << int(test.state);
    }
}

// A quiz with the given questions, opened on its play screen in a window. The helpers act through
// the views as a finger would, and `actions` keeps what the screen reported, in order. The
// screen's handler points back at this object, so it has to stay where it was made.
struct QuestionScreen {
    explicit QuestionScreen(const std::vector<QuestionSpec>& specs)
        : quiz(store.addQuiz(specs)) {
        screen = make<QuizViewController>(quiz, store.database, offlineHelp());
        screen->eventHandler = [this](QuizViewController::Action action) {
            actions.push_back(action);
        };
        // Pushed after the handler is set, so that no action is missed.
        host.push(screen);
    }
    // Looked up on each call, so a test does not go on using a view that the screen has replaced
    // between two steps.
    std::shared_ptr<CollectionView> tiles() {
        return sys::ui::testing::find<CollectionView>(
            screen->view(), QuizAnswersTableViewCell::collectionIdentifier);
    }
    std::shared_ptr<Button> mainButton() {
        return sys::ui::testing::find<Button>(screen->view(),
                                              QuizActionsTableViewCell::actionIdentifier);
    }
    std::shared_ptr<Button> helpButton() {
        return sys::ui::testing::find<Button>(screen->view(),
                                              QuizActionsTableViewCell::helpIdentifier);
    }
    // A failed ASSERT leaves this helper but not the test that called it, which goes on to its own
    // checks.
    void tapTile(long index) {
        auto tile = tiles()->cellForItem(IndexPath{0, index});
        ASSERT_TRUE(tile) << "tile " << index << " is not shown";
        ASSERT_TRUE(sys::ui::testing::tap(*tile));
        host.settle();
    }
    void pressMain() {
        ASSERT_TRUE(sys::ui::testing::tap(*mainButton()));
        host.settle();
    }
    // A tile that is not on screen also reads as normal, so compare with another state when the
    // tile must be there.
    TileState tileState(long index) {
        auto tile = std::dynamic_pointer_cast<QuizAnswerCollectionViewCell>(
            tiles()->cellForItem({0, index}));
        return tile ? tile->state : TileState::normal;
    }

    // The order matters: `quiz` is made from `store` in the constructor's initialiser, so the
    // store must be declared before it. Members go away in reverse, the screen before the quiz and
    // its database.
    QuizWindow host;
    QuizDatabase store;
    Quiz quiz;
    std::shared_ptr<QuizViewController> screen;
    std::vector<QuizViewController::Action> actions;
};

// Plays two questions to the end, the first answered wrongly and the second rightly. Each takes
// two presses of the same button: the first checks the choice on the screen, the second stores it
// and moves on.
TEST(QuizQuestionScreen, ChecksTheChosenAnswerThenStoresItAndMovesOn) {
    QuestionScreen play(
        {{"list", {false, true, false, false}}, {"grid", {true, false, false, false}}});
    EXPECT_EQ(states(play.quiz), (std::vector<std::int64_t>{3, 2})) << "shown question marked";
    EXPECT_FALSE(play.mainButton()->isEnabled()) << "nothing chosen yet";
    EXPECT_FALSE(play.helpButton()->isEnabled()) << "no help on this question";

    // Answer 1 is the right one, so tile 2 is a wrong choice: after the check it must be error and
    // tile 1 correct.
    play.tapTile(2);
    EXPECT_TRUE(play.mainButton()->isEnabled());
    EXPECT_EQ(play.mainButton()->title(normalState),
              sys::Bundle::main().localizedString("quiz.check"));
    play.pressMain();
    EXPECT_EQ(play.screen->state(), QuizPlayState::checked);
    EXPECT_EQ(play.tileState(2), TileState::error);
    EXPECT_EQ(play.tileState(1), TileState::correct);
    EXPECT_EQ(play.mainButton()->title(normalState),
              sys::Bundle::main().localizedString("quiz.next"));
    EXPECT_EQ(states(play.quiz), (std::vector<std::int64_t>{3, 2})) << "checking stores nothing";

    play.pressMain();
    EXPECT_EQ(play.actions,
              (std::vector<QuizViewController::Action>{QuizViewController::Action::next}));
    // The second press stored the wrong answer as 1 and marked the next question as shown with 3.
    EXPECT_EQ(states(play.quiz), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(play.screen->state(), QuizPlayState::defaultState);
    // A choice carried over would let the next question be checked before a tile is tapped.
    EXPECT_FALSE(play.screen->selectedAnswer);

    // A tap on the answers row outside its tiles chooses nothing.
    play.screen->tableView->tapRow(IndexPath{1, 0});
    EXPECT_FALSE(play.screen->selectedAnswer);

    play.tapTile(0);
    play.pressMain();
    EXPECT_EQ(play.tileState(0), TileState::success);
    play.pressMain();
    // On the last question the second press reports finish in place of next, so two questions give
    // two actions.
    EXPECT_EQ(play.actions.back(), QuizViewController::Action::finish);
    EXPECT_EQ(play.actions.size(), 2u);
    EXPECT_EQ(states(play.quiz), (std::vector<std::int64_t>{1, 0}));
    EXPECT_TRUE(play.quiz.get(Quiz::finished));
    EXPECT_EQ(play.store.database.objects<QuizStatistic>().size(), 1u);
}

// A finger on a tile lights it to white at 30 % while it rests there; a chosen tile keeps its
// look, and a finger lifted on a tile chooses it.
TEST(QuizQuestionScreen, ATileUnderAFingerLightsUpUntilItLifts) {
    QuestionScreen play({{"grid", {true, false, false, false}}});
    // The tile's colour as drawn on its content view. A missing tile gives none, which equals no
    // colour and so fails the comparison.
    const auto background = [&](long index) {
        auto tile = std::dynamic_pointer_cast<QuizAnswerCollectionViewCell>(
            play.tiles()->cellForItem({0, index}));
        return tile ? tile->content->backgroundColor() : std::nullopt;
    };
    const Color normal = Color::sRGB(1, 1, 1, 0.1);
    const Color pressed = Color::sRGB(1, 1, 1, 0.3);
    const Color chosen = Color::sRGB(1, 1, 1, 0.5);

    auto finger = sys::ui::testing::touchDown(*play.tiles()->cellForItem({0, 2}));
    ASSERT_TRUE(finger);
    EXPECT_EQ(background(2), pressed);
    // A cancelled touch ends without a choice, as when a scroll takes the finger over.
    finger->cancel();
    EXPECT_EQ(background(2), normal);
    EXPECT_FALSE(play.screen->selectedAnswer);

    finger = sys::ui::testing::touchDown(*play.tiles()->cellForItem({0, 1}));
    ASSERT_TRUE(finger);
    EXPECT_EQ(background(1), pressed);
    finger->lift();
    EXPECT_EQ(play.tileState(1), TileState::selected);
    EXPECT_EQ(background(1), chosen);

    // Touched again once chosen, the tile must stay at 50 % white and not drop to the pressed 30
    // %, neither under the finger nor after it.
    finger = sys::ui::testing::touchDown(*play.tiles()->cellForItem({0, 1}));
    ASSERT_TRUE(finger);
    EXPECT_EQ(background(1), chosen) << "a chosen tile keeps its look";
    finger->cancel();
    EXPECT_EQ(background(1), chosen);
}

TEST(QuizQuestionScreen, TappingTheChosenTileAgainReportsNothing) {
    QuestionScreen play({{}});
    int selections = 0;
    auto cell = std::dynamic_pointer_cast<QuizAnswersTableViewCell>(
        play.screen->tableView->cellForRow(IndexPath{1, 0}));
    ASSERT_TRUE(cell);
    // The screen's own handler is kept and still called, so the first tap really selects the tile.
    // Counting without forwarding would leave the screen unaware of the choice, and the second tap
    // would not be one on a chosen tile.
    auto forward = cell->eventHandler;
    cell->eventHandler = [&](QuizAnswersTableViewCell::Action action) {
        ++selections;
        forward(action);
    };
    play.tiles()->tapItem(IndexPath{0, 1});
    play.tiles()->tapItem(IndexPath{0, 1});
    EXPECT_EQ(selections, 1);
}

// Walks the review by its markers, on to the result, back to the first screen, and then through
// the review again by its previous button.
TEST(FinishedQuizReview, MarkersJumpToTheirQuestionAndNextOnTheLastOpensTheResult) {
    QuizWindow host;
    QuizDatabase store;
    auto quiz = store.addQuiz({{}, {}, {}});
    // The third question is left as current, so the bar shows a state other than right and wrong
    // too.
    store.database.write([&] {
        auto questions = quiz.get(Quiz::questions);
        questions[0].set(QuizQuestion::stateId, QuizQuestion::answeredCorrectly);
        questions[1].set(QuizQuestion::stateId, QuizQuestion::answeredWrongly);
        questions[2].set(QuizQuestion::stateId, QuizQuestion::current);
    });
    auto review = make<FinishedQuizViewController>(quiz, store.database, offlineHelp());
    host.push(review);
    const auto markers = review->topView->stackView->arrangedSubviews();
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markerColors(*review->topView->stackView),
              (std::vector<Color>{finishedMarkerColor(0), colorWithHex("#ff4f4f"),
                                  colorWithHex("#c2c2c2")}));
    // The 2-point border marks the question being viewed, which is the first when the review
    // opens.
    EXPECT_EQ(markers[0]->layer()->borderWidth(), 2);

    ASSERT_TRUE(sys::ui::testing::tap(*markers[2]));
    // A layout pass without waiting: the jump must already have happened, so an animated change
    // would fail the next check.
    host.window->layoutIfNeeded();
    EXPECT_EQ(review->currentIndex, 2) << "at once, without a fade";
    // Fetched again, because the jump rebuilds the bar and `markers` holds the views from before
    // it.
    const auto rebuilt = review->topView->stackView->arrangedSubviews();
    EXPECT_EQ(rebuilt[0]->layer()->borderWidth(), 0);
    EXPECT_EQ(rebuilt[2]->layer()->borderWidth(), 2);

    auto next = sys::ui::testing::find<Button>(review->view(),
                                               FinishedQuizActionsTableViewCell::nextIdentifier);
    ASSERT_TRUE(next);
    ASSERT_TRUE(sys::ui::testing::tap(*next));
    host.settle();
    EXPECT_EQ(review->currentIndex, 2) << "the review stays on the last question";
    EXPECT_TRUE(
        std::dynamic_pointer_cast<QuizFinishViewController>(host.navigation->topViewController()));

    // The result's close item, tapped by a finger, goes back to the first screen.
    const auto result = host.navigation->topViewController();
    const auto close = sys::ui::testing::findBarButton(
        host.window, *result->navigationItem()->leftBarButtonItem());
    ASSERT_TRUE(close) << sys::ui::testing::viewTree(*host.window);
    EXPECT_GE(close->frame().width(), 24) << "a finger's reach";
    ASSERT_TRUE(sys::ui::testing::tap(*close));
    // Time for the transition back to end before the stack is counted. The review and the result
    // must both be gone, which leaves the first screen.
    sys::ui::testing::pump(1s);
    EXPECT_EQ(host.navigation->viewControllers().size(), 1u);

    // The same review object comes back, still at index 2, so two steps back reach 0.
    host.push(review);
    auto previous = sys::ui::testing::find<Button>(
        review->view(), FinishedQuizActionsTableViewCell::previousIdentifier);
    ASSERT_TRUE(sys::ui::testing::tap(*previous));
    host.settle();
    EXPECT_EQ(review->currentIndex, 1);
    ASSERT_TRUE(sys::ui::testing::tap(*previous));
    host.settle();
    EXPECT_EQ(review->currentIndex, 0);
    previous = sys::ui::testing::find<Button>(review->view(),
                                              FinishedQuizActionsTableViewCell::previousIdentifier);
    // There is nothing before the first question, so the button is disabled there.
    EXPECT_FALSE(previous->isEnabled());
}

} // namespace
} // namespace velmora
