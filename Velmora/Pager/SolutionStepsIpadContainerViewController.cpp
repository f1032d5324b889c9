/*
 * Builds the tablet's container for a steps card and chooses which container a device gets. A card
 * goes through presentStepsCard, which asks makeStepsContainer for the wrapper, records it as the
 * card's controller and presents it. The tablet container lays itself out in viewDidLoad, where
 * the dimming view and the card become siblings in the root view and are then constrained.
 */
#include "Velmora/Pager/SolutionStepsIpadContainerViewController.hpp"

#include "Velmora/Main/PageSheetContainerController.hpp"
#include "Velmora/Solutions/WolframStepsContentView.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/LayoutGuide.hpp"

namespace velmora {

using namespace sys::ui;

void SolutionStepsIpadContainerViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    dimmingView = make<View>();
    dimmingView->setBackgroundColor(Color::black());
    dimmingView->setAlpha(0.5);
    dimmingView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added before the card so that it lies beneath it; the other order would dim the card too.
    root->addSubview(dimmingView);
    contentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(contentView);

    auto safe = root->safeAreaLayoutGuide();
    std::vector<std::shared_ptr<LayoutConstraint>> margins = {
        contentView->topAnchor().constraint(safe->topAnchor(), 32),
        contentView->leftAnchor().constraint(safe->leftAnchor(), 16),
        contentView->rightAnchor().constraint(safe->rightAnchor(), -16),
        contentView->bottomAnchor().constraint(safe->bottomAnchor(), -32),
    };
    // The margins are equalities, so beside the fixed 569 × 603 size they could all hold only in a
    // safe area of exactly 601 × 667. At 500 they are optional and give way in a safe area of
    // another size.
    for (const auto& margin : margins) {
        margin->setPriority(500); // the exact card size wins over the margins
    }
    LayoutConstraint::activate(margins);
    LayoutConstraint::activate({
        dimmingView->topAnchor().constraint(root->topAnchor()),
        dimmingView->bottomAnchor().constraint(root->bottomAnchor()),
        dimmingView->leftAnchor().constraint(root->leftAnchor()),
        dimmingView->rightAnchor().constraint(root->rightAnchor()),
        contentView->widthAnchor().constraint(cardWidth),
        contentView->heightAnchor().constraint(cardHeight),
        contentView->centerXAnchor().constraint(root->centerXAnchor()),
        contentView->centerYAnchor().constraint(root->centerYAnchor()),
    });
}

std::shared_ptr<ViewController> makeStepsContainer(std::shared_ptr<View> card) {
    std::shared_ptr<ViewController> container;
    if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        container = make<SolutionStepsIpadContainerViewController>(std::move(card));
    } else {
        container = make<PageSheetContainerController>(std::move(card));
    }
    // Over the current context the presenting screen stays visible behind the container, which the
    // half-transparent dimming view depends on.
    container->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    container->setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
    return container;
}

void presentStepsContent(ViewController& from,
                         const std::shared_ptr<SolutionWithStepsSectionPresenter>& presenter) {
    presentStepsCard(from, make<WolframStepsContentView>(presenter));
}

} // namespace velmora
