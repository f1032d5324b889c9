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

/// Builds the steps card over `presenter` and presents it from `presenter`'s page, animated, in
/// the container that suits the device; over the current context with a cross-dissolve.
void presentStepsContent(sys::ui::ViewController& from,
                         const std::shared_ptr<SolutionWithStepsSectionPresenter>& presenter);

} // namespace velmora
