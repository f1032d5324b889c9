/*
 * Derives quiz results by walking stored questions and dividing stored totals; nothing is cached,
 * so a result reflects the record passed in.
 */
#include "Velmora/Quiz/QuizInfo/QuizScore.hpp"

namespace velmora {

std::int64_t correctAnswers(const Quiz& quiz) {
    std::int64_t correct = 0;
    for (const auto& question : quiz.get(Quiz::questions)) {
        correct += question.get(QuizQuestion::stateId) == QuizQuestion::answeredCorrectly ? 1 : 0;
    }
    return correct;
}

bool everyQuestionAnswered(const Quiz& quiz) {
    for (const auto& question : quiz.get(Quiz::questions)) {
        if (!question.get(QuizQuestion::usersAnswer)) {
            return false;
        }
    }
    return true;
}

std::int64_t averageScore(const QuizStatistic& statistic) {
    const auto questions = statistic.get(QuizStatistic::questions);
    if (statistic.get(QuizStatistic::finishedQuizsCount) < 1 || questions <= 0) {
        return 0;
    }
    // Multiplying before dividing keeps the integer division from dropping the fraction too early:
    // 7 correct of 9 gives 700 / 9 = 77, while 7 / 9 first would give 0.
    return statistic.get(QuizStatistic::correctAnswers) * 100 / questions;
}

} // namespace velmora
