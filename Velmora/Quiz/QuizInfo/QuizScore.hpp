// Counts and scores over quizzes and the statistics record, shared by the hub's cells and the
// promotion rule.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "Velmora/Quiz/QuizStatistic.hpp"

#include <cstdint>

namespace velmora {

/// The questions of the quiz answered correctly.
std::int64_t correctAnswers(const Quiz& quiz);
/// True when every question of the quiz has an answer (a quiz without questions too): the
/// finished quizzes the hub lets the user review.
bool everyQuestionAnswered(const Quiz& quiz);
/// The average score in whole percent, the fraction dropped; 0 without a finished quiz or
/// without questions.
std::int64_t averageScore(const QuizStatistic& statistic);

} // namespace velmora
