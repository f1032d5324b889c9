/*
 * Reads and advances a quiz's progress in the database. `currentQuestion` turns the stored
 * position into a question, and both writing functions start from it, so a position outside the
 * questions ends them before a write. `storeAnswer` then records the answer and moves to the next
 * question or closes the quiz in the same transaction. Exceptions from a write are logged and
 * returned as a failure value.
 */
#include "Velmora/Quiz/Quiz/QuizProgress.hpp"

#include "Velmora/Quiz/QuizInfo/QuizScore.hpp"

#include <exception>
#include <iostream>

namespace velmora {

std::optional<QuizQuestion> currentQuestion(const Quiz& quiz) {
    const auto questions = quiz.get(Quiz::questions);
    const auto position = quiz.get(Quiz::currentQuestionPosition);
    // The sign is tested before the cast to an unsigned type. With 5 questions, positions 0 to 4
    // are valid and 5 gives none.
    if (position < 0 || static_cast<std::size_t>(position) >= questions.size()) {
        return std::nullopt;
    }
    return questions[static_cast<std::size_t>(position)];
}

// Multiplies before dividing, so the fraction is not lost early: 2 right of 3 gives 200 / 3 = 66.
std::int64_t scorePercent(const Quiz& quiz) {
    const auto total = static_cast<std::int64_t>(quiz.get(Quiz::questions).size());
    return total == 0 ? 0 : correctAnswers(quiz) * 100 / total;
}

// Overwrites whatever state the question had, including an answered one, and leaves the quiz's
// position alone.
bool markCurrentQuestionShown(sys::objectdb::Database& database, Quiz& quiz) {
    auto question = currentQuestion(quiz);
    if (!question) {
        return false;
    }
    try {
        database.write([&] { question->set(QuizQuestion::stateId, QuizQuestion::current); });
        return true;
    } catch (const std::exception& error) {
        std::cerr << "Quiz: the question on screen could not be stored: " << error.what() << '\n';
        return false;
    }
}

namespace {

// Opens no transaction of its own, so it must be called inside a `write`. A record of 2 quizzes,
// 20 questions and 15 right answers becomes 3, 30 and 22 after a quiz of 10 with 7 right.
void countFinishedQuiz(sys::objectdb::Database& database, const Quiz& quiz) {
    const auto questions = static_cast<std::int64_t>(quiz.get(Quiz::questions).size());
    const auto correct = correctAnswers(quiz);
    if (auto statistic = database.objects<QuizStatistic>().first()) {
        statistic->set(QuizStatistic::finishedQuizsCount,
                       statistic->get(QuizStatistic::finishedQuizsCount) + 1);
        statistic->set(QuizStatistic::questions,
                       statistic->get(QuizStatistic::questions) + questions);
        statistic->set(QuizStatistic::correctAnswers,
                       statistic->get(QuizStatistic::correctAnswers) + correct);
        return;
    }
    QuizStatistic statistic;
    statistic.set(QuizStatistic::questions, questions);
    statistic.set(QuizStatistic::correctAnswers, correct);
    statistic.set(QuizStatistic::finishedQuizsCount, 1);
    database.add(statistic);
}

} // namespace

AnswerOutcome storeAnswer(sys::objectdb::Database& database, Quiz& quiz, std::size_t answerIndex) {
    auto question = currentQuestion(quiz);
    if (!question) {
        return AnswerOutcome::failed;
    }
    const auto answers = question->get(QuizQuestion::answers);
    if (answerIndex >= answers.size()) {
        return AnswerOutcome::failed;
    }
    const auto& answer = answers[answerIndex];
    const auto questions = quiz.get(Quiz::questions);
    // `currentQuestion` has already ruled out a negative position, so the cast keeps its value.
    // With 10 questions, position 9 gives 10, which marks the last question.
    const auto next = static_cast<std::size_t>(quiz.get(Quiz::currentQuestionPosition)) + 1;
    const bool isLast = next >= questions.size();
    try {
        database.write([&] {
            question->set(QuizQuestion::stateId, answer.get(QuizAnswer::isCorrect)
                                                     ? QuizQuestion::answeredCorrectly
                                                     : QuizQuestion::answeredWrongly);
            // `QuizAnswersTableViewCell::configure` compares this stored answer with the
            // question's answers to find the selected tile again.
            question->set(QuizQuestion::usersAnswer, answer);
            if (isLast) {
                quiz.set(Quiz::finished, true);
                // Called after the last question's state is set, so that its result can enter the
                // count of right answers.
                countFinishedQuiz(database, quiz);
                // Leaves only the lambda. The position stays on the last question, so
                // `currentQuestion` still finds it in a finished quiz.
                return;
            }
            quiz.set(Quiz::currentQuestionPosition, static_cast<std::int64_t>(next));
            auto upcoming = questions[next];
            upcoming.set(QuizQuestion::stateId, QuizQuestion::current);
        });
    } catch (const std::exception& error) {
        std::cerr << "Quiz: the answer could not be stored: " << error.what() << '\n';
        return AnswerOutcome::failed;
    }
    return isLast ? AnswerOutcome::finished : AnswerOutcome::next;
}

} // namespace velmora
