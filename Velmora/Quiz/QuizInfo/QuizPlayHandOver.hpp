// What the quiz tab hands to quiz play: the screens it pushes or presents for a new quiz of a
// category, for continuing or reviewing a stored quiz, and the continue alert. Quiz play fills
// the shared hand-over when the app starts; a screen it does not provide is not opened.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "Velmora/Quiz/QuizServerCategory.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <memory>

namespace velmora {

struct QuizPlayHandOver {
    /// The quiz flow that generates a quiz of the category, starts it and plays it.
    std::function<std::shared_ptr<sys::ui::ViewController>(const QuizServerCategory&)> newQuiz;
    /// The quiz flow that continues a stored, unfinished quiz.
    std::function<std::shared_ptr<sys::ui::ViewController>(const Quiz&)> continueQuiz;
    /// The review of a finished quiz.
    std::function<std::shared_ptr<sys::ui::ViewController>(const Quiz&)> review;
    /// The alert asking whether to continue a quiz; `onContinue` runs on its positive button.
    std::function<std::shared_ptr<sys::ui::ViewController>(std::function<void()> onContinue)>
        continueAlert;

    /// The app's hand-over, filled once at start-up.
    static QuizPlayHandOver& shared() {
        static QuizPlayHandOver handOver;
        return handOver;
    }
};

} // namespace velmora
