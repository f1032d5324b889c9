/*
 * Lays out a close button beside a row of equally wide markers, one per question, and redraws that
 * row whenever the current question changes. Taps leave through eventHandler as Close or Open; a
 * marker tap goes through openQuestion, which tells the owner and then moves the outline.
 * currentIndex is the only state behind the outline, so a change to it shows only after
 * reloadQuestions.
 */
#include "Velmora/Quiz/FinishedQuiz/QuizFinishedProgressView.hpp"

#include "Velmora/Quiz/QuizContainer/QuizProgressView.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

#include <string>

namespace velmora {

using namespace sys::ui;

// Only the wrong answer has a colour of its own here; the other states take theirs from
// progressMarkerColor, so a change there shows in the review too.
Color finishedMarkerColor(std::int64_t stateId) {
    return stateId == QuizQuestion::answeredWrongly ? colorWithHex("#ff4f4f")
                                                    : progressMarkerColor(stateId);
}

void QuizFinishedProgressView::didInit() {
    View::didInit();
    // The button belongs to this view and holds the closure, so a strong pointer in it would keep
    // the view alive for good.
    std::weak_ptr<QuizFinishedProgressView> weakSelf = weakAs<QuizFinishedProgressView>();
    closeButton = makeQuizCloseButton(closeIdentifier, [weakSelf] {
        auto self = weakSelf.lock();
        if (self && self->eventHandler) {
            self->eventHandler(Close{});
        }
    });
    stackView = make<StackView>(std::vector<std::shared_ptr<View>>{});
    stackView->setAxis(LayoutAxis::horizontal);
    stackView->setSpacing(8);
    stackView->setDistribution(StackDistribution::fillEqually);
    for (const auto& view : std::vector<std::shared_ptr<View>>{closeButton, stackView}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    auto constraints = quizBarConstraints(*this, *closeButton, *stackView, 27);
    constraints.push_back(stackView->trailingAnchor().constraint(trailingAnchor(), -8));
    LayoutConstraint::activate(constraints);
    reloadQuestions();
}

void QuizFinishedProgressView::reloadQuestions() {
    // Walks a copy, because removing a marker changes the stack's own list, and the copy keeps
    // each marker alive until both removals are done.
    for (const auto& view : std::vector<std::shared_ptr<View>>(stackView->arrangedSubviews())) {
        stackView->removeArrangedSubview(view.get());
        view->removeFromSuperview();
    }
    const auto questions = quiz.get(Quiz::questions);
    std::weak_ptr<QuizFinishedProgressView> weakSelf = weakAs<QuizFinishedProgressView>();
    for (std::size_t i = 0; i < questions.size(); ++i) {
        auto marker = make<Button>(ButtonType::custom);
        marker->layer()->setCornerRadius(8);
        marker->setClipsToBounds(true);
        // The tag carries the question's index to the tap action, so every marker can use the same
        // closure.
        marker->setTag(static_cast<long>(i));
        marker->setAccessibilityIdentifier("QuizFinishedProgress.marker" + std::to_string(i));
        marker->setBackgroundColor(finishedMarkerColor(questions[i].get(QuizQuestion::stateId)));
        if (static_cast<long>(i) == currentIndex) {
            marker->layer()->setBorderColor(Color::black());
            marker->layer()->setBorderWidth(2);
        }
        marker->addAction(
            [weakSelf](Control& sender) {
                if (auto self = weakSelf.lock()) {
                    self->openQuestion(sender.tag());
                }
            },
            touchUpInside);
        stackView->addArrangedSubview(marker);
    }
}

// The owner hears of the move before currentIndex changes, so a handler that reads currentIndex
// still sees the old question. The index is not checked here: with ten questions, an index of 10
// would leave no marker outlined.
void QuizFinishedProgressView::openQuestion(long index) {
    if (eventHandler) {
        eventHandler(Open{index});
    }
    currentIndex = index;
    reloadQuestions();
}

} // namespace velmora
