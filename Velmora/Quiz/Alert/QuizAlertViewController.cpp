/*
 * Builds a white card, centred on half-transparent black, with a picture, a title, a description
 * and two stacked buttons. One flag, isQuit, picks the texts; layout and behaviour are the same
 * for both dialogs. Both buttons end in respond, which starts the dismissal and then passes the
 * choice to eventHandler. loadView keeps the card's two side constraints so that a later size
 * change can adjust their insets without rebuilding the view.
 */
#include "Velmora/Quiz/Alert/QuizAlertViewController.hpp"

#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

// Makes one of the two buttons, which share everything but their colours, title and font. The
// attributed title carries its own font and colour, so those do not come from the system button's
// style.
std::shared_ptr<Button> dialogButton(Color background, const std::string& title, const char* font,
                                     Color titleColor) {
    auto button = make<Button>(ButtonType::system);
    button->setBackgroundColor(background);
    button->layer()->setCornerRadius(12);
    button->setClipsToBounds(true);
    button->setAttributedTitle(
        styledText(title, {font, 17, titleColor, -0.03, {}, TextAlignment::center, {}}),
        normalState);
    return button;
}

} // namespace

// Creates the views first, then puts them into the hierarchy, and only then activates the
// constraints, because a constraint between two views needs a common ancestor.
void QuizAlertViewController::loadView() {
    const auto& bundle = sys::Bundle::main();
    auto text = [&](const char* key) { return bundle.localizedString(key); };
    auto root = make<View>();
    root->setBackgroundColor(Color::sRGB(0, 0, 0, 0.5));
    alertView = make<View>();
    alertView->setBackgroundColor(Color::white());
    alertView->layer()->setCornerRadius(12);
    alertView->setClipsToBounds(true);
    iconImageView = make<ImageView>(imageNamed("alertIcon", bundle, Screen::main().scale()));
    // The view spans the card's width at the picture's height: the picture keeps its shape.
    iconImageView->setContentMode(ContentMode::scaleAspectFit);
    titleLabel = make<Label>();
    titleLabel->setFont(Font("SFProDisplay-Bold", 32));
    titleLabel->setTextColor(Color::black());
    titleLabel->setTextAlignment(TextAlignment::center);
    titleLabel->setNumberOfLines(2);
    titleLabel->setText(text(isQuit ? "quiz.alert.quit.title" : "quiz.alert.continue.title"));
    desciptionLabel = make<Label>();
    desciptionLabel->setFont(Font("SFProText-Medium", 18));
    desciptionLabel->setTextColor(Color::sRGB(0, 0, 0, 0.7));
    desciptionLabel->setTextAlignment(TextAlignment::center);
    // Zero means no limit on lines: a long translation makes the card taller instead of being cut
    // off, while the title above stops at two lines.
    desciptionLabel->setNumberOfLines(0);
    desciptionLabel->setText(
        text(isQuit ? "quiz.alert.quit.description" : "quiz.alert.continue.description"));
    // Both dialogs report the same two Action values, so whoever sets eventHandler has to know
    // which dialog was opened to read the answer.
    positiveActionButton =
        dialogButton(appGreen(), text(isQuit ? "quiz.alert.quit.back" : "Continue"),
                     "SFProText-Bold", Color::white());
    positiveActionButton->setAccessibilityIdentifier(positiveIdentifier);
    negativeActionButton =
        dialogButton(colorWithHex("#d4d6e0"), text(isQuit ? "quiz.alert.quit.canceltTitle" : "No"),
                     "SFProText-Semibold", Color::sRGB(0, 0, 0, 0.7));
    negativeActionButton->setAccessibilityIdentifier(negativeIdentifier);
    // The controller owns the buttons and the buttons own their actions, so a strong capture would
    // form a cycle that keeps the dialog alive. If the controller is already gone, a tap does
    // nothing.
    std::weak_ptr<QuizAlertViewController> weakSelf = weakAs<QuizAlertViewController>();
    positiveActionButton->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->respond(Action::positiveAction);
            }
        },
        touchUpInside);
    negativeActionButton->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->respond(Action::negativeAction);
            }
        },
        touchUpInside);

    alertView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(alertView);
    // The order is also the drawing order: the picture goes in first, so the texts and buttons lie
    // above it wherever they overlap.
    for (const auto& view :
         std::vector<std::shared_ptr<View>>{iconImageView, titleLabel, desciptionLabel,
                                            positiveActionButton, negativeActionButton}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        alertView->addSubview(view);
    }
    const double inset = quizSideInset();
    // Kept as members because viewWillTransitionToSize changes them. The trailing constant is
    // negative since it moves the card's edge inwards from the root's.
    leading_ = alertView->leadingAnchor().constraint(root->leadingAnchor(), inset);
    trailing_ = alertView->trailingAnchor().constraint(root->trailingAnchor(), -inset);
    // The card has no height of its own; the chain from its top to its bottom sets it. The fixed
    // parts add up to 84 + 15 + 24 + 56 + 16 + 56 + 16 = 267 points, to which the heights of the
    // title and the description are added. The title hangs from the card's top and not from the
    // picture, so the picture's size does not move the texts.
    std::vector<std::shared_ptr<LayoutConstraint>> constraints{
        alertView->centerYAnchor().constraint(root->centerYAnchor()),
        leading_,
        trailing_,
        iconImageView->topAnchor().constraint(alertView->topAnchor()),
        iconImageView->leadingAnchor().constraint(alertView->leadingAnchor()),
        iconImageView->trailingAnchor().constraint(alertView->trailingAnchor(), isIPad() ? -30 : 0),
        titleLabel->topAnchor().constraint(alertView->topAnchor(), 84),
        desciptionLabel->topAnchor().constraint(titleLabel->bottomAnchor(), 15),
        positiveActionButton->topAnchor().constraint(desciptionLabel->bottomAnchor(), 24),
        positiveActionButton->heightAnchor().constraint(56),
        negativeActionButton->topAnchor().constraint(positiveActionButton->bottomAnchor(), 16),
        negativeActionButton->heightAnchor().constraint(56),
        negativeActionButton->bottomAnchor().constraint(alertView->bottomAnchor(), -16),
    };
    // The picture is left out here, as it runs to the card's edges instead of keeping the 16 point
    // margin.
    for (const auto& view : std::vector<std::shared_ptr<View>>{
             titleLabel, desciptionLabel, positiveActionButton, negativeActionButton}) {
        constraints.push_back(view->leadingAnchor().constraint(alertView->leadingAnchor(), 16));
        constraints.push_back(view->trailingAnchor().constraint(alertView->trailingAnchor(), -16));
    }
    LayoutConstraint::activate(constraints);
    setView(root);
}

// The inset is asked for again because it may differ after the change. The constraints exist only
// once loadView has run.
void QuizAlertViewController::viewWillTransitionToSize(Size size) {
    ViewController::viewWillTransitionToSize(size);
    const double inset = quizSideInset();
    leading_->setConstant(inset);
    trailing_->setConstant(-inset);
}

// The dismissal is started before the handler is called, so a handler that opens another screen
// finds this one already on its way out. Without a handler the dialog just closes.
void QuizAlertViewController::respond(Action action) {
    dismiss(true);
    if (eventHandler) {
        eventHandler(action);
    }
}

} // namespace velmora
