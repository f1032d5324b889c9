// Quiz play's screens for the quiz tab: the flow for a new quiz of a category or a stored
// unfinished one, the review of a finished quiz and the continue alert.
#pragma once

#include "Velmora/Quiz/Quiz/QuizHelpSteps.hpp"
#include "Velmora/Quiz/QuizInfo/QuizPlayHandOver.hpp"
#include "Velmora/Quiz/QuizManager.hpp"

namespace velmora {

/// The hand-over with quiz play's screens over the quiz client `manager` (its database and
/// server) and the help of `help`.
QuizPlayHandOver quizPlayScreens(QuizManager& manager, QuizHelpSteps::Environment help);

/// Fills the app's shared hand-over with the screens over the shared quiz client and the answer
/// service; called once as the app starts.
void installQuizPlayScreens();

} // namespace velmora
