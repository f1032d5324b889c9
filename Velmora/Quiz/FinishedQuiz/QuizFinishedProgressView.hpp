// The bar over the review of a finished quiz: a close button and one marker per question,
// coloured by how it went, the shown question's outlined in black; a marker opens its question.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/StackView.hpp"

#include <functional>
#include <variant>

namespace velmora {

/// The colour of a question's marker in the review, by its `stateId`.
sys::ui::Color finishedMarkerColor(std::int64_t stateId);

class QuizFinishedProgressView : public sys::ui::View {
public:
    static constexpr const char* closeIdentifier = "QuizFinishedProgress.close";

    struct Open {
        long index;
    };
    struct Close {};
    using Action = std::variant<Open, Close>;

    explicit QuizFinishedProgressView(Quiz quiz)
        : quiz(std::move(quiz)) {}
    void didInit() override;

    void reloadQuestions();
    void openQuestion(long index);

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::StackView> stackView;
    std::shared_ptr<sys::ui::Button> closeButton;
    const Quiz quiz;
    long currentIndex = 0;
};

} // namespace velmora
