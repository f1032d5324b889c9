/*
 * Builds the two overlays a related-content card can wear, a grey gradient placeholder and a
 * failure panel with a retry button, and holds the small layout helpers behind them. Both overlays
 * are added as subviews of the card they cover and copy its corner radius at that moment, so the
 * card needs its radius first. The placeholder follows the card through an autoresizing mask, the
 * panel through edge constraints. A tap on the panel's button runs the closure handed to
 * addErrorPanel.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/RelatedContentLooks.hpp"

#include "Velmora/Pager/PagerTextStyle.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/GradientLayer.hpp"
#include "system/ui/LayoutConstraint.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

using namespace sys::ui;

// Unlimited height lets the label report its full wrapped size, and rounding up keeps the last
// line from being cut: 43.2 becomes 44. A card narrower than its insets passes a negative width,
// which counts as 0.
double wrappedHeight(const Label& label, double width) {
    return std::ceil(
        label.sizeThatFits({std::max(0.0, width), std::numeric_limits<double>::max()}).height);
}

// Runs on each layout pass of a card, so the label is only touched when the width really differs.
void wrapAtWidth(Label& label, double width) {
    if (label.preferredMaxLayoutWidth() != width) {
        label.setPreferredMaxLayoutWidth(width);
    }
}

// The walk starts at the superview; the view itself is not marked.
void askAncestorsForLayout(View& view) {
    for (auto above = view.superview(); above; above = above->superview()) {
        above->setNeedsLayout();
    }
}

std::shared_ptr<Layer> SkeletonView::makeLayer() const {
    return make<GradientLayer>();
}

void SkeletonView::didInit() {
    View::didInit();
    setAccessibilityIdentifier(identifier);
    // Touches pass through the placeholder to the card beneath it.
    setUserInteractionEnabled(false);
    auto gradient = std::static_pointer_cast<GradientLayer>(layer());
    gradient->setColors(std::vector{colorWithHex("#eaeaea", 0.5), colorWithHex("#c3c3c3", 0.5)});
    // Equal y values make the gradient run horizontally, from the left edge to the right one.
    gradient->setStartPoint(Point{0, 0.5});
    gradient->setEndPoint(Point{1, 0.5});
}

void showSkeleton(View& card) {
    if (isShowingSkeleton(card)) {
        return;
    }
    auto skeleton = make<SkeletonView>(card.bounds());
    skeleton->setAutoresizingMask(flexibleWidth | flexibleHeight);
    skeleton->layer()->setCornerRadius(card.layer()->cornerRadius());
    card.addSubview(skeleton);
}

// Looks at direct subviews only, which is where showSkeleton puts the placeholder.
bool isShowingSkeleton(const View& card) {
    for (const auto& subview : card.subviews()) {
        if (std::dynamic_pointer_cast<SkeletonView>(subview)) {
            return true;
        }
    }
    return false;
}

// Reads both text keys, so they come in through the constructor; addErrorPanel uses retryButton as
// soon as the panel is made.
void RelatedContentErrorView::didInit() {
    View::didInit();
    const auto& bundle = sys::Bundle::main();
    setBackgroundColor(colorWithHex("#ededed"));
    setClipsToBounds(true);

    auto column = make<View>();
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(column);

    titleLabel = make<Label>();
    titleLabel->setNumberOfLines(1);
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->setAttributedText(
        styledText(bundle.localizedString("Oops\u2026"),
                   textStyle("SFProDisplay-Semibold", 24, Color::black())));
    messageLabel = make<Label>();
    messageLabel->setNumberOfLines(3);
    messageLabel->setAdjustsFontSizeToFitWidth(true);
    messageLabel->setAttributedText(
        styledText(bundle.localizedString(messageKey_),
                   textStyle("SFProDisplay-Regular", 16, Color::black().withAlphaComponent(0.7),
                             std::nullopt, 22, TextAlignment::center)));
    retryButton = make<Button>(ButtonType::system);
    retryButton->setAccessibilityIdentifier(retryIdentifier);
    retryButton->setAttributedTitle(
        styledText(bundle.localizedString(buttonKey_),
                   textStyle("SFProText-Bold", 17, colorWithHex("#0084ff"))),
        normalState);
    retryButton->setBackgroundColor(colorWithHex("#d4d6e0"));
    retryButton->layer()->setCornerRadius(12);
    for (const auto& part :
         std::vector<std::shared_ptr<View>>{titleLabel, messageLabel, retryButton}) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        column->addSubview(part);
    }
    // The column has no height of its own: the unbroken chain from its top through title, message
    // and button to its bottom gives it one. With a 29-point title and a 44-point message that is
    // 29 + 16 + 44 + 16 + 56 = 161, centred in the panel. In a 300-point panel the labels may grow
    // to 268 and the button is 268 wide.
    LayoutConstraint::activate({
        column->centerXAnchor().constraint(centerXAnchor()),
        column->centerYAnchor().constraint(centerYAnchor()),
        column->widthAnchor().constraint(widthAnchor()),
        titleLabel->topAnchor().constraint(column->topAnchor()),
        titleLabel->centerXAnchor().constraint(column->centerXAnchor()),
        titleLabel->widthAnchor().constraintLessThanOrEqual(column->widthAnchor(), 1, -32),
        messageLabel->topAnchor().constraint(titleLabel->bottomAnchor(), 16),
        messageLabel->centerXAnchor().constraint(column->centerXAnchor()),
        messageLabel->widthAnchor().constraintLessThanOrEqual(column->widthAnchor(), 1, -32),
        retryButton->topAnchor().constraint(messageLabel->bottomAnchor(), 16),
        retryButton->leftAnchor().constraint(column->leftAnchor(), 16),
        retryButton->rightAnchor().constraint(column->rightAnchor(), -16),
        retryButton->heightAnchor().constraint(56),
        retryButton->bottomAnchor().constraint(column->bottomAnchor()),
    });
}

// The button keeps `retry` for as long as it lives, and the card owns the button through the
// panel. A closure holding the card strongly would therefore keep it alive for good, which is why
// errorPanelOnFirstUse captures it weakly. `retry` must be callable, as the tap runs it unchecked.
std::shared_ptr<RelatedContentErrorView> addErrorPanel(View& card, std::string messageKey,
                                                       std::string buttonKey,
                                                       std::function<void()> retry) {
    auto panel = make<RelatedContentErrorView>(std::move(messageKey), std::move(buttonKey));
    panel->layer()->setCornerRadius(card.layer()->cornerRadius());
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The panel has to be in the card before the constraints between the two are activated,
    // because they need a common ancestor.
    card.addSubview(panel);
    LayoutConstraint::activate({
        panel->topAnchor().constraint(card.topAnchor()),
        panel->bottomAnchor().constraint(card.bottomAnchor()),
        panel->leftAnchor().constraint(card.leftAnchor()),
        panel->rightAnchor().constraint(card.rightAnchor()),
    });
    panel->retryButton->addAction([retry = std::move(retry)](Control&) { retry(); }, touchUpInside);
    return panel;
}

} // namespace velmora
