// The play progress a quiz keeps in the database: which question is on screen, the answer given
// to each, the finished flag and the running statistics over every finished quiz. The question
// screen is its only writer.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "Velmora/Quiz/QuizStatistic.hpp"
#include "system/objectdb/Database.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmora {

/// The question at the quiz's `currentQuestionPosition`; none when the position names none.
std::optional<QuizQuestion> currentQuestion(const Quiz& quiz);

/// The share of right answers in whole percent, truncated; 0 for a quiz without questions.
std::int64_t scorePercent(const Quiz& quiz);

/// Marks the current question as the one on screen (state 3). False when the write failed or the
/// position names no question.
bool markCurrentQuestionShown(sys::objectdb::Database& database, Quiz& quiz);

enum class AnswerOutcome {
    next,     // stored; the next question is now current
    finished, // stored; it was the last question: the quiz is finished, the statistics counted
    failed,   // nothing stored: no such question or answer, or the write failed
};

/// Stores the answer at `answerIndex` of the current question in one write transaction: the
/// question's state (0 right, 1 wrong) and answer, then either the next position (marked 3) or,
/// after the last question, the finished flag and the statistics (the first record gets one more
/// quiz, its questions and its right answers; a new record is made when there is none).
AnswerOutcome storeAnswer(sys::objectdb::Database& database, Quiz& quiz, std::size_t answerIndex);

} // namespace velmora
