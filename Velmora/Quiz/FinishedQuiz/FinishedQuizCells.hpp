// The two rows of the finished-quiz review below the answers: the help button of the question,
// and the previous and next buttons.
#pragma once

#include "Velmora/Quiz/QuizQuestion.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/TableViewCell.hpp"

#include <functional>

namespace velmora {

class FinishedQuizStepsTableViewCell : public sys::ui::TableViewCell {
public:
    static constexpr const char* stepsIdentifier = "FinishedQuizSteps.steps";
    enum class Action { steps };

    void didInit() override;
    /// "quiz.steps" for answer-service help, "See Help" for any other help, nothing without.
    void configure(const QuizQuestion& question);

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::Button> stepsButton;
};

class FinishedQuizActionsTableViewCell : public sys::ui::TableViewCell {
public:
    static constexpr const char* previousIdentifier = "FinishedQuizActions.previous";
    static constexpr const char* nextIdentifier = "FinishedQuizActions.next";
    enum class Action { next, previous };

    void didInit() override;
    void prepareForReuse() override;

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::Button> previousButton;
    std::shared_ptr<sys::ui::Button> nextButton;

private:
    std::shared_ptr<sys::ui::LayoutConstraint> leading_;
    std::shared_ptr<sys::ui::LayoutConstraint> trailing_;
};

} // namespace velmora
