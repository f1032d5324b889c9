// What answering stores: the outcome of each question, the position, the finished flag and the
// running statistics, all of an answer in one write.
#include "Velmora/Quiz/FinishQuiz/FormattedDuration.hpp"
#include "Velmora/Quiz/Quiz/QuizProgress.hpp"
#include "Velmora/Quiz/tests/QuizPlayFixtures.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::QuestionSpec;
using testing::QuizDatabase;
using testing::states;

// A right answer is stored, then a wrong one, then a right one on the last question. The fixture's
// default question has its right answer at index 1.
TEST(QuizProgress, AnswersMoveThroughTheQuizAndTheLastFinishesItWithTheStatistics) {
    QuizDatabase store;
    // Question 3 marks two answers right: either counts.
    auto quiz = store.addQuiz({{}, {}, {"grid", {true, false, true, false}}});
    EXPECT_TRUE(markCurrentQuestionShown(store.database, quiz));
    // The stored numbers: 3 is the question now shown, 2 one not yet reached, 0 answered right and
    // 1 answered wrong.
    EXPECT_EQ(states(quiz), (std::vector<std::int64_t>{3, 2, 2}));

    EXPECT_EQ(storeAnswer(store.database, quiz, 1), AnswerOutcome::next); // right
    EXPECT_EQ(states(quiz), (std::vector<std::int64_t>{0, 3, 2}));
    EXPECT_EQ(quiz.get(Quiz::currentQuestionPosition), 1);
    const auto first = quiz.get(Quiz::questions)[0];
    // What is stored is the chosen answer itself, equal to the list's element, not its index.
    EXPECT_EQ(first.get(QuizQuestion::usersAnswer), first.get(QuizQuestion::answers)[1]);

    EXPECT_EQ(storeAnswer(store.database, quiz, 0), AnswerOutcome::next); // wrong
    EXPECT_FALSE(quiz.get(Quiz::finished));
    // Two of three questions are answered, and no statistics record exists until a quiz finishes.
    EXPECT_TRUE(store.database.objects<QuizStatistic>().empty());

    EXPECT_EQ(storeAnswer(store.database, quiz, 2), AnswerOutcome::finished); // right
    EXPECT_EQ(states(quiz), (std::vector<std::int64_t>{0, 1, 0}));
    EXPECT_EQ(quiz.get(Quiz::currentQuestionPosition), 2) << "not moved past the last question";
    EXPECT_TRUE(quiz.get(Quiz::finished));
    auto statistic = store.database.objects<QuizStatistic>().first();
    ASSERT_TRUE(statistic);
    EXPECT_EQ(statistic->get(QuizStatistic::finishedQuizsCount), 1);
    EXPECT_EQ(statistic->get(QuizStatistic::questions), 3);
    EXPECT_EQ(statistic->get(QuizStatistic::correctAnswers), 2);
    // 2 of 3 is 66.67 %: the score drops the fraction, where rounding would give 67.
    EXPECT_EQ(scorePercent(quiz), 66);

    // A second finished quiz adds to the same record.
    auto second = store.addQuiz({{"list", {false, true}}});
    // Index 0 is the wrong answer here, so the totals go from 3 to 4 questions while the right
    // ones stay at 2. The question was not marked as shown first: storing does not need it.
    EXPECT_EQ(storeAnswer(store.database, second, 0), AnswerOutcome::finished);
    ASSERT_EQ(store.database.objects<QuizStatistic>().size(), 1u);
    statistic = store.database.objects<QuizStatistic>().first();
    EXPECT_EQ(statistic->get(QuizStatistic::finishedQuizsCount), 2);
    EXPECT_EQ(statistic->get(QuizStatistic::questions), 4);
    EXPECT_EQ(statistic->get(QuizStatistic::correctAnswers), 2);
}

TEST(QuizProgress, NothingIsStoredForAnAnswerOrQuestionThatIsNotThere) {
    QuizDatabase store;
    auto empty = store.addQuiz({});
    EXPECT_FALSE(markCurrentQuestionShown(store.database, empty));
    EXPECT_EQ(storeAnswer(store.database, empty, 0), AnswerOutcome::failed);
    EXPECT_FALSE(empty.get(Quiz::finished));
    EXPECT_EQ(scorePercent(empty), 0) << "no questions score 0";

    auto quiz = store.addQuiz({{"list", {true, false}}});
    // The question has answers 0 and 1, so 2 is the first index past the end. It must leave the
    // question at state 2 and the quiz unfinished.
    EXPECT_EQ(storeAnswer(store.database, quiz, 2), AnswerOutcome::failed);
    EXPECT_EQ(states(quiz), (std::vector<std::int64_t>{2}));
    EXPECT_TRUE(store.database.objects<QuizStatistic>().empty());
}

TEST(QuizProgress, AFailedWriteStoresNothingAndIsNotReportedAsDone) {
    QuizDatabase store;
    auto quiz = store.addQuiz({{"list", {true, false}}});
    // A write cannot begin inside another one: the answer's transaction fails as a whole.
    store.database.write(
        [&] { EXPECT_EQ(storeAnswer(store.database, quiz, 0), AnswerOutcome::failed); });
    // The outer write has committed by now, so these checks also show that the failed answer left
    // no half-made change inside it.
    EXPECT_FALSE(quiz.get(Quiz::finished));
    EXPECT_EQ(states(quiz), (std::vector<std::int64_t>{2}));
    EXPECT_TRUE(store.database.objects<QuizStatistic>().empty());
}

TEST(QuizProgress, DurationsReadInTheLargestTwoUnits) {
    // The larger unit is padded to two characters and the smaller is not. Hours take over at 3600,
    // and what is below the second unit is dropped: 3725 s is 1 h 2 m 5 s and reads " 1h : 2m".
    const std::pair<double, const char*> cases[] = {
        {59, " 0m : 59s"},   {600, "10m : 0s"},  {3600, " 1h : 0m"},
        {36000, "10h : 0m"}, {3725, " 1h : 2m"}, {0, " 0m : 0s"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(formattedDuration(seconds), text) << seconds;
    }
}

} // namespace
} // namespace velmora
