/*
 * Draws the bar above a quiz: a close button, a row of equally wide markers coloured by question
 * state, and a position label such as "3 / 10". `didInit` builds the fixed parts once; `update`
 * rebuilds the markers and the label from the quiz passed in, so it has to be called again
 * whenever answers or the position change. A tap on the button goes through `close` to
 * `eventHandler`.
 */
#include "Velmora/Quiz/QuizContainer/QuizProgressView.hpp"

#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

#include <string>

namespace velmora {

using namespace sys::ui;

// A state id without a case of its own gets the darker grey (194 / 255, about 0.76), so an
// unexpected stored value still draws a marker.
Color progressMarkerColor(std::int64_t stateId) {
    switch (stateId) {
    case QuizQuestion::answeredCorrectly:
        return Color::sRGB(0, 235 / 255.0, 184 / 255.0, 1);
    case QuizQuestion::answeredWrongly:
        return Color::sRGB(235 / 255.0, 0, 0, 1);
    case QuizQuestion::notShown:
        return Color::sRGB(239 / 255.0, 235 / 255.0, 235 / 255.0, 1);
    default:
        return Color::sRGB(194 / 255.0, 194 / 255.0, 194 / 255.0, 1);
    }
}

// `onClose` is called unchecked and must not be empty, since calling an empty `std::function`
// throws.
std::shared_ptr<Button> makeQuizCloseButton(const char* identifier, std::function<void()> onClose) {
    auto button = make<Button>(ButtonType::custom);
    button->setImage(imageNamed("closeIcon", sys::Bundle::main(), Screen::main().scale()),
                     normalState);
    button->setImageEdgeInsets(EdgeInsets{8, 8, 8, 8});
    button->setAccessibilityIdentifier(identifier);
    button->addAction([onClose = std::move(onClose)](Control&) { onClose(); }, touchUpInside);
    return button;
}

// The constraints are returned inactive, so the caller can add its own and activate them together.
// With the button from 8 to 48 points, the row starts at 56; its trailing edge is left for the
// caller to fix.
std::vector<std::shared_ptr<LayoutConstraint>> quizBarConstraints(View& bar, View& closeButton,
                                                                  View& row, double rowHeight) {
    return {
        closeButton.leadingAnchor().constraint(bar.leadingAnchor(), 8),
        closeButton.bottomAnchor().constraint(bar.bottomAnchor(), -6),
        closeButton.widthAnchor().constraint(40),
        closeButton.heightAnchor().constraint(40),
        row.leadingAnchor().constraint(closeButton.trailingAnchor(), 8),
        row.centerYAnchor().constraint(closeButton.centerYAnchor()),
        row.heightAnchor().constraint(rowHeight),
    };
}

namespace {

std::shared_ptr<View> marker(std::int64_t stateId) {
    auto view = make<View>();
    // Half of the 4 point row height set in `didInit`, which rounds the ends fully.
    view->layer()->setCornerRadius(2);
    view->setClipsToBounds(true);
    view->setBackgroundColor(progressMarkerColor(stateId));
    return view;
}

TextAttributesStyle progressTextStyle(Color color) {
    return TextAttributesStyle{"SFProDisplay-Medium", 16, color, {}, {}, TextAlignment::left, {}};
}

} // namespace

void QuizProgressView::didInit() {
    View::didInit();
    stackView = make<StackView>(std::vector<std::shared_ptr<View>>{});
    stackView->setAxis(LayoutAxis::horizontal);
    stackView->setSpacing(5);
    stackView->setDistribution(StackDistribution::fillEqually);
    progressLabel = make<Label>();
    progressLabel->setFont(Font("SFProDisplay-Medium", 16));
    progressLabel->setTextColor(Color::black());
    // The bar owns the button, so a strong capture in its action would keep the bar alive in a
    // cycle.
    std::weak_ptr<QuizProgressView> weakSelf = weakAs<QuizProgressView>();
    closeButton = makeQuizCloseButton(closeIdentifier, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->close();
        }
    });

    for (const auto& view :
         std::vector<std::shared_ptr<View>>{progressLabel, closeButton, stackView}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    // The views are already subviews here, as constraints between them need a common ancestor when
    // activated.
    auto constraints = quizBarConstraints(*this, *closeButton, *stackView, 4);
    constraints.push_back(progressLabel->trailingAnchor().constraint(trailingAnchor(), -16));
    constraints.push_back(progressLabel->centerYAnchor().constraint(closeButton->centerYAnchor()));
    // Closes the row's open end: the markers share the space between button and label, so a longer
    // label makes them narrower.
    constraints.push_back(
        progressLabel->leadingAnchor().constraint(stackView->trailingAnchor(), 16));
    LayoutConstraint::activate(constraints);
    update(std::nullopt);
}

void QuizProgressView::update(const std::optional<Quiz>& quiz) {
    // Loops over a copy, because removal changes the stack's own list. Taking a view out of the
    // arrangement leaves it a subview, so it is also removed from its superview.
    for (const auto& view : std::vector<std::shared_ptr<View>>(stackView->arrangedSubviews())) {
        stackView->removeArrangedSubview(view.get());
        view->removeFromSuperview();
    }
    std::int64_t position = 0;
    std::size_t count = placeholderMarkers;
    if (quiz) {
        const auto questions = quiz->get(Quiz::questions);
        for (const auto& question : questions) {
            stackView->addArrangedSubview(marker(question.get(QuizQuestion::stateId)));
        }
        count = questions.size();
        // The stored position counts from 0 and the label from 1: position 2 of 10 questions reads
        // "3 / 10". A quiz without questions reads "0 / 0".
        position = count == 0 ? 0 : quiz->get(Quiz::currentQuestionPosition) + 1;
    } else {
        for (int i = 0; i < placeholderMarkers; ++i) {
            stackView->addArrangedSubview(marker(QuizQuestion::notShown));
        }
    }
    auto text = styledText(std::to_string(position), progressTextStyle(Color::black()));
    text.append(
        styledText(" / " + std::to_string(count),
                   progressTextStyle(Color::sRGB(206 / 255.0, 206 / 255.0, 206 / 255.0, 1))));
    progressLabel->setAttributedText(text);
}

void QuizProgressView::close() {
    if (eventHandler) {
        eventHandler(Action::close);
    }
}

} // namespace velmora
