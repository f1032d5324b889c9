// The bar across the top of a quiz: a close button, one small marker per question coloured by
// how the question went, and "n / N" for the current question. With no quiz it shows ten light
// markers and "0 / 10".
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/StackView.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

/// The colour of a question marker in the running quiz's bar, by the question's `stateId`.
sys::ui::Color progressMarkerColor(std::int64_t stateId);

/// The close button of the quiz bars: the "closeIcon" picture inset by 8, no title; a tap runs
/// `onClose`.
std::shared_ptr<sys::ui::Button> makeQuizCloseButton(const char* identifier,
                                                     std::function<void()> onClose);

/// The constraints of a quiz bar's close button and its row of markers: the button 40 × 40, 8
/// from the bar's leading edge and 6 above its bottom, the row from 8 after the button, centred
/// on it and `rowHeight` high. The caller adds the row's trailing edge.
std::vector<std::shared_ptr<sys::ui::LayoutConstraint>>
quizBarConstraints(sys::ui::View& bar, sys::ui::View& closeButton, sys::ui::View& row,
                   double rowHeight);

class QuizProgressView : public sys::ui::View {
public:
    static constexpr const char* closeIdentifier = "QuizProgress.close";
    static constexpr int placeholderMarkers = 10;

    enum class Action { close };

    void didInit() override;

    /// Rebuilds the markers and the label from what the quiz holds now.
    void update(const std::optional<Quiz>& quiz);
    void close();

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::StackView> stackView;
    std::shared_ptr<sys::ui::Label> progressLabel;
    std::shared_ptr<sys::ui::Button> closeButton;
};

} // namespace velmora
