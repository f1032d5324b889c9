// Shows a solution's steps over the current screen: on a tablet a fixed 569 × 603 card centred
// over a half-black dimming view, on a phone the drag-to-dismiss page sheet.
#pragma once

#include "Velmora/Solutions/SolutionWithStepsSectionPresenter.hpp"
#include "system/ui/ViewController.hpp"

#include <memory>

namespace velmora {

class SolutionStepsIpadContainerViewController : public sys::ui::ViewController {
public:
    static constexpr double cardWidth = 569;
    static constexpr double cardHeight = 603;

    explicit SolutionStepsIpadContainerViewController(std::shared_ptr<sys::ui::View> contentView)
        : contentView(std::move(contentView)) {}
    void viewDidLoad() override;

    /// The card; only the card itself closes the container (the dimmed area ignores taps).
    const std::shared_ptr<sys::ui::View> contentView;
    std::shared_ptr<sys::ui::View> dimmingView;
};

/// The container that suits the device around a steps card: the fixed card on a tablet, the page
/// sheet on a phone; over the current context with a cross-dissolve.
std::shared_ptr<sys::ui::ViewController> makeStepsContainer(std::shared_ptr<sys::ui::View> card);

/// Shows a steps card (a view with a weak `controller`) from `from`, animated, in the container
/// that suits the device; the card's `controller` is that container.
template <class Card>
void presentStepsCard(sys::ui::ViewController& from, const std::shared_ptr<Card>& card) {
    auto container = makeStepsContainer(card);
    card->controller = container;
    from.present(container, true);
}

/// Builds the steps card over `presenter` and presents it from `presenter`'s page.
void presentStepsContent(sys::ui::ViewController& from,
                         const std::shared_ptr<SolutionWithStepsSectionPresenter>& presenter);

} // namespace velmora
