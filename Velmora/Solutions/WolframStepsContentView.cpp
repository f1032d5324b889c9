/*
 * Places a list of steps between the shared card's two fades and reports a natural height that
 * follows the list. Each layout pass places the card, lays out the list and reads its content
 * height; a changed height invalidates the intrinsic size.
 */
#include "Velmora/Solutions/WolframStepsContentView.hpp"

#include <algorithm>

namespace velmora {

using namespace sys::ui;

WolframStepsContentView::WolframStepsContentView(std::shared_ptr<SectionPresenter> presenter_)
    : StepsCardView({actionIdentifier, closeIdentifier, grabberIdentifier})
    , presenter(std::move(presenter_)) {}

double WolframStepsContentView::topFadeHeight() const {
    return isPad() ? 56 : 68;
}

void WolframStepsContentView::didInit() {
    StepsCardView::didInit();
    auto layout = make<CollectionViewFlowLayout>();
    layout->sectionInset = {};
    layout->minimumLineSpacing = 0;
    collectionView = make<CollectionView>(Rect{}, layout);
    collectionView->setBackgroundColor(Color::clear());
    collectionView->setClipsToBounds(false);
    // Index 0 puts the list behind the fades that the base has already added, so rows scroll
    // beneath them.
    container->insertSubview(collectionView, 0);

    if (std::dynamic_pointer_cast<SolutionWithStepsSectionPresenter>(presenter)) {
        adapter = std::make_shared<SolutionListAdapter>(collectionView);
        adapter->items = SolutionListAdapter::Presenters{presenter};
        collectionView->reloadData();
        collectionView->setNeedsLayout();
    }
}

// Before the list has been measured, a phone with a 34-point inset reports 68 + 158 + 130 = 356.
Size WolframStepsContentView::intrinsicContentSize() const {
    return {noIntrinsicMetric,
            topFadeHeight() + std::max(minimumListHeight, listContentHeight_) + bottomFadeHeight()};
}

void WolframStepsContentView::layoutSubviews() {
    View::layoutSubviews();
    const Rect area = bounds();
    const double width = area.width();
    const double top = topFadeHeight();
    const double bottom = bottomFadeHeight();
    layoutCard(area, top);

    collectionView->setFrame(
        Rect{{0, top}, {width, std::max(minimumListHeight, area.height() - top - bottom)}});
    // Forces the list's layout now, so that the height read next belongs to the new width.
    collectionView->layoutIfNeeded();
    const double content = collectionView->contentSize().height;
    // Comparing first ends the cycle: a new intrinsic size can cause another layout, which stops
    // here once the height is stable.
    if (content != listContentHeight_) {
        listContentHeight_ = content;
        invalidateIntrinsicContentSize();
    }
}

} // namespace velmora
