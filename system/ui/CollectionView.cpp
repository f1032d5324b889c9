/*
 * Answers what ListView leaves open for a list of items: counts and cells come from the data
 * source, geometry from the flow layout with the delegate's overrides, and notices go to the
 * delegate. layoutSections turns the counts into section inputs for the layout, and
 * showSupplementaryViews matches headers and footers to the section frames. The views on screen
 * are kept in visibleSupplementary_, which batch updates and lookups share; a view dropped from
 * that map goes to the supplementary_ pool to be dequeued again. Data source and delegate are
 * plain pointers, so each must outlive its use here or be replaced first.
 */
#include "system/ui/CollectionView.hpp"

#include "system/runtime/Fatal.hpp"

namespace sys::ui {
namespace {

// One pool serves both kinds, so the kind is part of the key: a header and a footer registered
// under the same identifier stay apart.
std::string poolKey(const std::string& kind, const std::string& identifier) {
    return kind + "/" + identifier;
}

} // namespace

std::shared_ptr<ReusableView> CollectionViewDataSource::supplementaryView(CollectionView&,
                                                                          const std::string& kind,
                                                                          const IndexPath&) {
    sys::fatal("The data source gives no supplementary view of kind " + kind);
}

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ListView(frame,
               {"item", "collection view",
                "could not dequeue a view of kind: UICollectionElementKindCell with identifier ",
                false})
    , layout_(std::move(layout)) {}

// The counts and cells held so far came from the previous source, hence the reload.
void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

// The base gets the same pointer for scrolling. The layout is invalidated because the new delegate
// may answer other sizes, insets and spacings.
void CollectionView::setCollectionDelegate(CollectionViewDelegate* delegate) {
    delegate_ = delegate;
    setDelegate(delegate);
    invalidateLayout();
}

void CollectionView::registerSupplementaryView(
    const std::string& kind, const std::string& identifier,
    std::function<std::shared_ptr<ReusableView>()> factory) {
    supplementary_.registerFactory(poolKey(kind, identifier), std::move(factory));
}

std::shared_ptr<ReusableView>
CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                 const std::string& identifier, const IndexPath&) {
    auto view = supplementary_.dequeue(poolKey(kind, identifier));
    // The view is used unchecked below, so failUnregistered must not return.
    if (!view) {
        failUnregistered("could not dequeue a view of kind: " + kind + " with identifier ",
                         identifier);
    }
    // The view carries the combined key, not the bare identifier, because enqueue is later handed
    // the view alone.
    view->setReuseIdentifier(poolKey(kind, identifier));
    return view;
}

// This and the next two hooks use dataSource_ unchecked; hasDataSource is how the base learns
// whether there is one.
long CollectionView::askSectionCount() {
    return dataSource_->numberOfSections(*this);
}

long CollectionView::askItemCount(long section) {
    return dataSource_->numberOfItems(*this, section);
}

std::shared_ptr<CollectionViewCell> CollectionView::askCell(const IndexPath& path) {
    return dataSource_->cellForItem(*this, path);
}

void CollectionView::cellWillShow(CollectionViewCell& cell, const IndexPath& path) {
    if (delegate_) {
        delegate_->willDisplay(*this, cell, path);
    }
}

void CollectionView::cellDidHide(CollectionViewCell& cell, const IndexPath& path) {
    if (delegate_) {
        delegate_->didEndDisplaying(*this, cell, path);
    }
}

// Each measure falls back on its own: a delegate that answers only the inset still gets the
// layout's spacings and its header and footer sizes.
ListLayout CollectionView::layoutSections() {
    const auto& counts = sectionCounts();
    std::vector<CollectionViewFlowLayout::SectionInput> sections;
    for (long s = 0; s < static_cast<long>(counts.size()); ++s) {
        CollectionViewFlowLayout::SectionInput input;
        input.inset = (delegate_ ? delegate_->insetForSection(*this, s) : std::nullopt)
                          .value_or(layout_->sectionInset);
        input.lineSpacing = (delegate_ ? delegate_->minimumLineSpacing(*this, s) : std::nullopt)
                                .value_or(layout_->minimumLineSpacing);
        input.interitemSpacing =
            (delegate_ ? delegate_->minimumInteritemSpacing(*this, s) : std::nullopt)
                .value_or(layout_->minimumInteritemSpacing);
        input.headerSize = (delegate_ ? delegate_->referenceSizeForHeader(*this, s) : std::nullopt)
                               .value_or(layout_->headerReferenceSize);
        input.footerSize = (delegate_ ? delegate_->referenceSizeForFooter(*this, s) : std::nullopt)
                               .value_or(layout_->footerReferenceSize);
        for (long i = 0; i < counts[static_cast<std::size_t>(s)]; ++i) {
            const IndexPath path{s, i};
            Size size = layout_->itemSize;
            // The delegate's size wins, then the measured size, then the estimate; the fixed
            // itemSize is left only when the layout is not self-sizing.
            if (auto asked = delegate_ ? delegate_->sizeForItem(*this, path) : std::nullopt) {
                size = *asked;
            } else if (layout_->isSelfSizing()) {
                size = measuredSize(path).value_or(layout_->estimatedItemSize);
            }
            input.itemSizes.push_back(size);
        }
        sections.push_back(std::move(input));
    }
    return layout_->layout(sections, bounds().size);
}

// Must follow the same precedence as layoutSections: an item whose size the delegate gives is not
// measured, as the measurement would be ignored there.
bool CollectionView::sizesItself(const IndexPath& path) {
    const bool asked = delegate_ && delegate_->sizeForItem(*this, path);
    return layout_->isSelfSizing() && !asked;
}

Size CollectionView::fittingSize(CollectionViewCell& cell, const Rect& frame) {
    // The frame of an item not yet measured has the estimated size.
    return cell.preferredLayoutAttributesFitting(frame).size;
}

// Works in two passes: the first places the views whose frames show in the area and notes their
// keys, the second recycles those not noted. Keys use item 0, one header and one footer for each
// section.
void CollectionView::showSupplementaryViews(const Rect& area) {
    std::set<std::pair<std::string, IndexPath>> wanted;
    for (std::size_t s = 0; s < sections().size(); ++s) {
        const IndexPath path{static_cast<long>(s), 0};
        const auto& section = sections()[s];
        for (const auto& [kind, frame] :
             {std::pair<std::string, Rect>{elementKindSectionHeader, section.header},
              std::pair<std::string, Rect>{elementKindSectionFooter, section.footer}}) {
            if (!shows(frame, area)) {
                continue;
            }
            const auto key = std::make_pair(kind, path);
            wanted.insert(key);
            // Indexing adds an empty entry for a new key, so the data source is asked only when no
            // view is on screen for it. It must answer a view, since the frame is set unchecked.
            auto& view = visibleSupplementary_[key];
            if (!view) {
                view = dataSource_->supplementaryView(*this, kind, path);
                addSubview(view);
            }
            view->setFrame(frame);
        }
    }
    for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
        if (!wanted.contains(it->first)) {
            supplementary_.enqueue(it->second);
            it = visibleSupplementary_.erase(it);
        } else {
            ++it;
        }
    }
}

void CollectionView::dropSupplementaryViews() {
    for (auto& [key, view] : visibleSupplementary_) {
        supplementary_.enqueue(view);
    }
    visibleSupplementary_.clear();
}

// Rekeys into a fresh map, because renumbering in place could overwrite an entry not yet moved:
// when section 1 becomes 2, the old 2 may still be waiting to become 3. A view whose section has
// no new number is recycled.
void CollectionView::moveSupplementaryViews(const BatchUpdate& batch) {
    // Headers and footers stay with their sections.
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<ReusableView>> moved;
    for (auto& [key, view] : visibleSupplementary_) {
        if (auto section = batch.newSection(key.second.section)) {
            moved[{key.first, IndexPath{*section, key.second.item}}] = view;
        } else {
            supplementary_.enqueue(view);
        }
    }
    visibleSupplementary_ = std::move(moved);
}

std::shared_ptr<ReusableView> CollectionView::supplementaryView(const std::string& kind,
                                                                const IndexPath& path) const {
    // Finds only views now on screen, and only by a path with item 0, the form in which they are
    // stored.
    auto found = visibleSupplementary_.find({kind, path});
    return found == visibleSupplementary_.end() ? nullptr : found->second;
}

std::vector<IndexPath>
CollectionView::indexPathsForVisibleSupplementaryElements(const std::string& kind) const {
    std::vector<IndexPath> paths;
    for (const auto& [key, view] : visibleSupplementary_) {
        if (key.first == kind) {
            paths.push_back(key.second);
        }
    }
    return paths;
}

bool CollectionView::shouldHighlight(const IndexPath& path) {
    // With selection off the delegate is not even asked; without a delegate the answer is yes.
    return allowsSelection_ && (!delegate_ || delegate_->shouldHighlightItem(*this, path));
}

void CollectionView::didHighlight(const IndexPath& path) {
    if (delegate_) {
        delegate_->didHighlightItem(*this, path);
    }
}

void CollectionView::didUnhighlight(const IndexPath& path) {
    if (delegate_) {
        delegate_->didUnhighlightItem(*this, path);
    }
}

void CollectionView::tapItem(const IndexPath& path) {
    if (!allowsSelection_) {
        return;
    }
    // A second tap deselects only in multiple selection; in single selection it goes on through
    // the selecting path below.
    if (allowsMultipleSelection() && selectedPaths().contains(path)) {
        deselectItem(path);
        if (delegate_) {
            delegate_->didDeselectItem(*this, path);
        }
        return;
    }
    if (delegate_ && !delegate_->shouldSelectItem(*this, path)) {
        return;
    }
    // The selection changes before the delegate hears of it, so its callbacks see the new state;
    // the dropped items are reported ahead of the new one.
    const std::vector<IndexPath> dropped = selectDropping(path);
    if (delegate_) {
        for (const auto& old : dropped) {
            delegate_->didDeselectItem(*this, old);
        }
        delegate_->didSelectItem(*this, path);
    }
}

void CollectionView::scrollToItem(const IndexPath& path) {
    if (auto frame = frameOfItem(path)) {
        scrollRectToVisible(*frame, false);
    }
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_ == view) {
        return;
    }
    // The old view leaves first, and null just clears the background.
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        insertSubview(backgroundView_, 0);
    }
    setNeedsLayout();
}

void CollectionView::layoutSubviews() {
    // The base goes first, so that the background is sent behind whatever subviews it adds.
    ListView::layoutSubviews();
    if (backgroundView_) {
        // The origin of the bounds moves with scrolling: scrolled down by 300, the view is put at
        // 300 in the content and so seems to stand still.
        backgroundView_->setFrame(bounds());
        sendSubviewToBack(backgroundView_.get());
    }
}

} // namespace sys::ui
