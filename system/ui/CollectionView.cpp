#include "system/ui/CollectionView.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace sys::ui {
namespace {

bool intersects(const Rect& a, const Rect& b) {
    return a.size.width > 0 && a.size.height > 0 && a.origin.x < b.origin.x + b.size.width &&
           b.origin.x < a.origin.x + a.size.width && a.origin.y < b.origin.y + b.size.height &&
           b.origin.y < a.origin.y + a.size.height;
}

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
    : ScrollView(frame)
    , layout_(std::move(layout)) {}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void CollectionView::setCollectionDelegate(CollectionViewDelegate* delegate) {
    delegate_ = delegate;
    setDelegate(delegate);
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::registerCell(const std::string& identifier,
                                  std::function<std::shared_ptr<CollectionViewCell>()> factory) {
    cells_.registerFactory(identifier, [factory = std::move(factory)] { return factory(); });
}

void CollectionView::registerSupplementaryView(
    const std::string& kind, const std::string& identifier,
    std::function<std::shared_ptr<ReusableView>()> factory) {
    supplementary_.registerFactory(poolKey(kind, identifier), std::move(factory));
}

std::shared_ptr<CollectionViewCell>
CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&) {
    auto view = cells_.dequeue(identifier);
    if (!view) {
        sys::fatal(
            "could not dequeue a view of kind: UICollectionElementKindCell with identifier " +
            identifier +
            " - must register a nib or a class for the identifier or connect a prototype "
            "cell in a storyboard");
    }
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view);
    if (!cell) {
        sys::fatal("the view registered for the identifier " + identifier + " is not a cell");
    }
    cell->setSelected(false);
    return cell;
}

std::shared_ptr<ReusableView>
CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                 const std::string& identifier, const IndexPath&) {
    auto view = supplementary_.dequeue(poolKey(kind, identifier));
    if (!view) {
        sys::fatal("could not dequeue a view of kind: " + kind + " with identifier " + identifier +
                   " - must register a nib or a class for the identifier or connect a prototype "
                   "cell in a storyboard");
    }
    view->setReuseIdentifier(poolKey(kind, identifier));
    return view;
}

void CollectionView::loadCountsIfNeeded() {
    if (countsLoaded_) {
        return;
    }
    counts_.clear();
    if (dataSource_) {
        const long sections = dataSource_->numberOfSections(*this);
        for (long s = 0; s < sections; ++s) {
            counts_.push_back(dataSource_->numberOfItems(*this, s));
        }
    }
    countsLoaded_ = true;
}

long CollectionView::numberOfSections() {
    loadCountsIfNeeded();
    return static_cast<long>(counts_.size());
}

long CollectionView::numberOfItems(long section) {
    loadCountsIfNeeded();
    return section >= 0 && section < static_cast<long>(counts_.size())
               ? counts_[static_cast<std::size_t>(section)]
               : 0;
}

void CollectionView::recycle(const IndexPath& path) {
    auto found = visible_.find(path);
    if (found == visible_.end()) {
        return;
    }
    auto cell = found->second;
    visible_.erase(found);
    if (delegate_) {
        delegate_->didEndDisplaying(*this, *cell, path);
    }
    cells_.enqueue(cell);
}

void CollectionView::reloadData() {
    while (!visible_.empty()) {
        recycle(visible_.begin()->first);
    }
    for (auto& [key, view] : visibleSupplementary_) {
        supplementary_.enqueue(view);
    }
    visibleSupplementary_.clear();
    countsLoaded_ = false;
    layoutValid_ = false;
    measured_.clear();
    selected_.clear();
    setNeedsLayout();
}

void CollectionView::prepareLayout() {
    loadCountsIfNeeded();
    std::vector<CollectionViewFlowLayout::SectionInput> sections;
    for (long s = 0; s < static_cast<long>(counts_.size()); ++s) {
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
        for (long i = 0; i < counts_[static_cast<std::size_t>(s)]; ++i) {
            const IndexPath path{s, i};
            Size size = layout_->itemSize;
            if (auto asked = delegate_ ? delegate_->sizeForItem(*this, path) : std::nullopt) {
                size = *asked;
            } else if (layout_->isSelfSizing()) {
                auto found = measured_.find(path);
                size = found != measured_.end() ? found->second : layout_->estimatedItemSize;
            }
            input.itemSizes.push_back(size);
        }
        sections.push_back(std::move(input));
    }
    frames_ = layout_->layout(sections, bounds().size);
    layoutValid_ = true;
    setContentSize(frames_.contentSize);
}

std::optional<Rect> CollectionView::frameOfItem(const IndexPath& path) {
    if (!layoutValid_) {
        prepareLayout();
    }
    if (path.section < 0 || path.section >= static_cast<long>(frames_.sections.size())) {
        return std::nullopt;
    }
    const auto& items = frames_.sections[static_cast<std::size_t>(path.section)].items;
    if (path.item < 0 || path.item >= static_cast<long>(items.size())) {
        return std::nullopt;
    }
    return items[static_cast<std::size_t>(path.item)];
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleViews();
}

void CollectionView::contentOffsetDidChange() {
    updateVisibleViews();
}

void CollectionView::updateVisibleViews() {
    if (updatingVisible_ || !dataSource_) {
        return;
    }
    updatingVisible_ = true;
    const std::shared_ptr<View> keep = sharedAs<View>();
    // Cells that size themselves can change the layout; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        if (!layoutValid_) {
            prepareLayout();
        }
        const Rect area = bounds();
        std::set<IndexPath> wanted;
        for (std::size_t s = 0; s < frames_.sections.size(); ++s) {
            const auto& items = frames_.sections[s].items;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (intersects(items[i], area)) {
                    wanted.insert(IndexPath{static_cast<long>(s), static_cast<long>(i)});
                }
            }
        }
        std::vector<IndexPath> leaving;
        for (const auto& [path, cell] : visible_) {
            if (!wanted.contains(path)) {
                leaving.push_back(path);
            }
        }
        for (const auto& path : leaving) {
            recycle(path);
        }
        bool resized = false;
        for (const auto& path : wanted) {
            const Rect frame = frames_.sections[static_cast<std::size_t>(path.section)]
                                   .items[static_cast<std::size_t>(path.item)];
            auto found = visible_.find(path);
            std::shared_ptr<CollectionViewCell> cell;
            if (found == visible_.end()) {
                cell = dataSource_->cellForItem(*this, path);
                if (!cell) {
                    sys::fatal("the data source gave no cell for the item at " +
                               path.description());
                }
                cell->setSelected(selected_.contains(path));
                cell->setFrame(frame);
                addSubview(cell);
                visible_[path] = cell;
                if (delegate_) {
                    delegate_->willDisplay(*this, *cell, path);
                }
            } else {
                cell = found->second;
                cell->setFrame(frame);
            }
            const bool asked = delegate_ && delegate_->sizeForItem(*this, path);
            if (layout_->isSelfSizing() && !asked && !measured_.contains(path)) {
                const Size size = cell->systemLayoutSizeFitting(layout_->estimatedItemSize, 50, 50);
                measured_[path] = size;
                if (size != frame.size) {
                    resized = true;
                }
            }
        }
        // Headers and footers.
        std::set<std::pair<std::string, IndexPath>> wantedSupplementary;
        for (std::size_t s = 0; s < frames_.sections.size(); ++s) {
            const IndexPath path{static_cast<long>(s), 0};
            const auto& section = frames_.sections[s];
            for (const auto& [kind, frame] :
                 {std::pair<std::string, Rect>{elementKindSectionHeader, section.header},
                  std::pair<std::string, Rect>{elementKindSectionFooter, section.footer}}) {
                if (!intersects(frame, area)) {
                    continue;
                }
                const auto key = std::make_pair(kind, path);
                wantedSupplementary.insert(key);
                auto& view = visibleSupplementary_[key];
                if (!view) {
                    view = dataSource_->supplementaryView(*this, kind, path);
                    addSubview(view);
                }
                view->setFrame(frame);
            }
        }
        for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
            if (!wantedSupplementary.contains(it->first)) {
                supplementary_.enqueue(it->second);
                it = visibleSupplementary_.erase(it);
            } else {
                ++it;
            }
        }
        if (!resized) {
            break;
        }
        layoutValid_ = false;
    }
    updatingVisible_ = false;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& path) const {
    auto found = visible_.find(path);
    return found == visible_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (const auto& [path, cell] : visible_) {
        cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) {
        paths.push_back(path);
    }
    return paths;
}

std::optional<IndexPath> CollectionView::indexPath(const CollectionViewCell& cell) const {
    for (const auto& [path, shown] : visible_) {
        if (shown.get() == &cell) {
            return path;
        }
    }
    return std::nullopt;
}

std::shared_ptr<ReusableView> CollectionView::supplementaryView(const std::string& kind,
                                                                const IndexPath& path) const {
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

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         std::function<void(bool)> completion) {
    loadCountsIfNeeded();
    const std::vector<long> before = counts_;
    BatchUpdate batch("item", "collection view");
    BatchUpdate* outer = batch_;
    batch_ = &batch;
    if (updates) {
        updates();
    }
    batch_ = outer;
    countsLoaded_ = false;
    loadCountsIfNeeded();
    batch.validate(before, counts_);
    applyBatch(batch);
    if (completion) {
        sys::mainLoop().post([completion = std::move(completion)] { completion(true); });
    }
}

void CollectionView::applyBatch(const BatchUpdate& batch) {
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> moved;
    std::vector<IndexPath> gone;
    for (const auto& [path, cell] : visible_) {
        auto next = batch.newPath(path);
        if (!next || batch.reloaded().contains(path)) {
            gone.push_back(path);
        } else {
            moved[*next] = cell;
        }
    }
    for (const auto& path : gone) {
        recycle(path);
    }
    visible_ = std::move(moved);
    std::map<IndexPath, Size> measured;
    for (const auto& [path, size] : measured_) {
        if (auto next = batch.newPath(path); next && !batch.reloaded().contains(path)) {
            measured[*next] = size;
        }
    }
    measured_ = std::move(measured);
    std::set<IndexPath> selected;
    for (const auto& path : selected_) {
        if (auto next = batch.newPath(path)) {
            selected.insert(*next);
        }
    }
    selected_ = std::move(selected);
    // Headers and footers stay with their sections.
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<ReusableView>> supplementary;
    for (auto& [key, view] : visibleSupplementary_) {
        if (auto section = batch.newSection(key.second.section)) {
            supplementary[{key.first, IndexPath{*section, key.second.item}}] = view;
        } else {
            supplementary_.enqueue(view);
        }
    }
    visibleSupplementary_ = std::move(supplementary);
    layoutValid_ = false;
    setNeedsLayout();
    layoutIfNeeded();
}

void CollectionView::runSingle(const std::function<void(BatchUpdate&)>& change) {
    if (batch_) {
        change(*batch_);
        return;
    }
    performBatchUpdates([&] { change(*batch_); });
}

void CollectionView::insertSections(const std::vector<long>& sections) {
    runSingle([&](BatchUpdate& b) { b.insertSections(sections); });
}

void CollectionView::deleteSections(const std::vector<long>& sections) {
    runSingle([&](BatchUpdate& b) { b.deleteSections(sections); });
}

void CollectionView::insertItems(const std::vector<IndexPath>& paths) {
    runSingle([&](BatchUpdate& b) { b.insertItems(paths); });
}

void CollectionView::deleteItems(const std::vector<IndexPath>& paths) {
    runSingle([&](BatchUpdate& b) { b.deleteItems(paths); });
}

void CollectionView::reloadItems(const std::vector<IndexPath>& paths) {
    runSingle([&](BatchUpdate& b) { b.reloadItems(paths); });
}

void CollectionView::moveItem(IndexPath from, IndexPath to) {
    runSingle([&](BatchUpdate& b) { b.moveItem(from, to); });
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    return {selected_.begin(), selected_.end()};
}

void CollectionView::selectItem(const IndexPath& path) {
    if (!allowsMultipleSelection_) {
        for (const auto& old : selected_) {
            if (auto cell = cellForItem(old)) {
                cell->setSelected(false);
            }
        }
        selected_.clear();
    }
    selected_.insert(path);
    if (auto cell = cellForItem(path)) {
        cell->setSelected(true);
    }
}

void CollectionView::deselectItem(const IndexPath& path) {
    selected_.erase(path);
    if (auto cell = cellForItem(path)) {
        cell->setSelected(false);
    }
}

void CollectionView::tapItem(const IndexPath& path) {
    if (!allowsSelection_) {
        return;
    }
    if (allowsMultipleSelection_ && selected_.contains(path)) {
        deselectItem(path);
        if (delegate_) {
            delegate_->didDeselectItem(*this, path);
        }
        return;
    }
    if (delegate_ && !delegate_->shouldSelectItem(*this, path)) {
        return;
    }
    std::vector<IndexPath> dropped;
    if (!allowsMultipleSelection_) {
        for (const auto& old : selected_) {
            if (old != path) {
                dropped.push_back(old);
            }
        }
    }
    selectItem(path);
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

void CollectionView::touchesEnded(const TouchSet& touches, const Event& event) {
    const Point point = touches.front()->location(this);
    for (const auto& [path, cell] : visible_) {
        if (cell->frame().origin.x <= point.x &&
            point.x < cell->frame().origin.x + cell->frame().size.width &&
            cell->frame().origin.y <= point.y &&
            point.y < cell->frame().origin.y + cell->frame().size.height) {
            const IndexPath tapped = path;
            tapItem(tapped);
            return;
        }
    }
    ScrollView::touchesEnded(touches, event);
}

} // namespace sys::ui
