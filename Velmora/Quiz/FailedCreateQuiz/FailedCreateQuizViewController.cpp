/*
 * Shows a heading, an error message and a retry button on a transparent background, so whatever
 * lies behind stays visible. loadView builds the views and anchors them from the bottom of the
 * screen, with separate measures for tablet and phone. A tap on the button goes through tryAgain
 * to eventHandler; the controller neither retries nor closes itself.
 */
#include "Velmora/Quiz/FailedCreateQuiz/FailedCreateQuizViewController.hpp"

#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/LayoutGuide.hpp"

namespace velmora {

using namespace sys::ui;

void FailedCreateQuizViewController::loadView() {
    const auto& bundle = sys::Bundle::main();
    auto root = make<View>();
    root->setBackgroundColor(Color::clear());
    titleLabel = make<Label>();
    titleLabel->setFont(Font("SFProDisplay-Bold", 34));
    titleLabel->setText(bundle.localizedString("Oops…"));
    titleLabel->setTextColor(Color::white());
    titleLabel->setNumberOfLines(1);
    tryAgainButton = make<Button>(ButtonType::system);
    tryAgainButton->setBackgroundColor(Color::white());
    tryAgainButton->layer()->setCornerRadius(12);
    tryAgainButton->setClipsToBounds(true);
    tryAgainButton->setAttributedTitle(
        styledText(
            bundle.localizedString("Try again"),
            {"SFProText-Bold", 17, colorWithHex("#0084ff"), -0.03, {}, TextAlignment::center, {}}),
        normalState);
    tryAgainButton->setAccessibilityIdentifier(tryAgainIdentifier);
    // The button is owned by the controller and holds this action, so a strong capture would keep
    // both alive for good.
    std::weak_ptr<FailedCreateQuizViewController> weakSelf =
        weakAs<FailedCreateQuizViewController>();
    tryAgainButton->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->tryAgain();
            }
        },
        touchUpInside);
    descriptionLabel = make<Label>();
    descriptionLabel->setFont(Font("SFProDisplay-Semibold", 17));
    descriptionLabel->setTextColor(Color::white());
    descriptionLabel->setNumberOfLines(0);
    descriptionLabel->setText(bundle.localizedString("quiz.generate.error"));
    // All three must be in the root before the constraints below are activated, as these tie them
    // to each other and to the root.
    for (const auto& view :
         std::vector<std::shared_ptr<View>>{tryAgainButton, titleLabel, descriptionLabel}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    // Shared by both layouts: the texts take their left edge from the button, so placing the
    // button sideways places all three. The description gets only its leading edge here, because
    // its width depends on the device.
    LayoutConstraint::activate({
        titleLabel->leadingAnchor().constraint(tryAgainButton->leadingAnchor()),
        titleLabel->trailingAnchor().constraint(tryAgainButton->trailingAnchor()),
        descriptionLabel->leadingAnchor().constraint(tryAgainButton->leadingAnchor()),
        tryAgainButton->heightAnchor().constraint(56),
    });
    auto margins = root->layoutMarginsGuide();
    if (isIPad()) {
        // Everything stacks upwards from the root's bottom: the button spans 120 to 176 points
        // above it, the description ends 128 higher at 304, and the title sits 42 above the
        // description. A longer message therefore pushes the title up and leaves the button in
        // place.
        LayoutConstraint::activate({
            descriptionLabel->widthAnchor().constraint(480),
            descriptionLabel->topAnchor().constraint(titleLabel->bottomAnchor(), 42),
            tryAgainButton->centerXAnchor().constraint(root->centerXAnchor()),
            tryAgainButton->widthAnchor().constraint(480),
            tryAgainButton->topAnchor().constraint(descriptionLabel->bottomAnchor(), 128),
            tryAgainButton->bottomAnchor().constraint(root->bottomAnchor(), -120),
        });
    } else {
        // Here the description is tied to the bottom margin and not to the button. The button's
        // top is 24 + 56 = 80 points above that margin and the text ends at 248, which leaves 168
        // between them. The button's width follows the screen: 375 points wide gives 375 - 50 =
        // 325.
        LayoutConstraint::activate({
            descriptionLabel->widthAnchor().constraint(272),
            descriptionLabel->topAnchor().constraint(titleLabel->bottomAnchor(), 32),
            descriptionLabel->bottomAnchor().constraint(margins->bottomAnchor(), -248),
            tryAgainButton->bottomAnchor().constraint(margins->bottomAnchor(), -24),
            tryAgainButton->leadingAnchor().constraint(root->leadingAnchor(), 25),
            tryAgainButton->trailingAnchor().constraint(root->trailingAnchor(), -25),
        });
    }
    setView(root);
}

// Changes nothing in the controller, so each tap reports again; without a handler the tap has no
// effect.
void FailedCreateQuizViewController::tryAgain() {
    if (eventHandler) {
        eventHandler(Action::tryAgain);
    }
}

} // namespace velmora
