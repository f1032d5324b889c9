// The card of a solution's steps, shown in a sheet: the steps as a solution list over the
// presenter that holds them, in the steps cards' frame.
#pragma once

#include "Velmora/Solutions/SolutionListAdapter.hpp"
#include "Velmora/Solutions/StepsCardView.hpp"
#include "system/ui/CollectionView.hpp"

#include <memory>

namespace velmora {

class WolframStepsContentView : public StepsCardView {
public:
    static constexpr const char* actionIdentifier = "StepsContent.action";
    static constexpr const char* closeIdentifier = "StepsContent.close";
    static constexpr const char* grabberIdentifier = "StepsContent.grabber";
    static constexpr double minimumListHeight = 158;

    explicit WolframStepsContentView(std::shared_ptr<SectionPresenter> presenter);
    void didInit() override;
    void layoutSubviews() override;
    /// The card as tall as its list (at least 158 points) with its two fades.
    sys::ui::Size intrinsicContentSize() const override;

    double topFadeHeight() const;

    std::shared_ptr<SolutionListAdapter> adapter;
    const std::shared_ptr<SectionPresenter> presenter;

    std::shared_ptr<sys::ui::CollectionView> collectionView;

private:
    double listContentHeight_ = 0;
};

} // namespace velmora
