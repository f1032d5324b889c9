/*
 * Shows cells only for the items whose frames meet the visible bounds and returns the others to a
 * reuse pool. State is built in a chain: counts from the data source, then section frames, then
 * visible cells; `countsLoaded_` and `layoutValid_` tell which steps must be redone. Scrolling and
 * layout passes both end in `updateVisibleViews()`. Batch edits carry cells, measured sizes and
 * selection, all keyed by path, over to the new paths. Touches on a cell drive its highlight and
 * tap; other touches go to the scroll view.
 */
#include "system/ui/ListView.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/TableViewCell.hpp"

namespace sys::ui {

template <class Cell>
ListView<Cell>::ListView(Rect frame, ListKind kind)
    : ScrollView(frame)
    , kind_(kind) {}

template <class Cell>
void ListView<Cell>::registerCell(const std::string& identifier,
                                  std::function<std::shared_ptr<Cell>()> factory) {
    cells_.registerFactory(identifier, [factory = std::move(factory)] { return factory(); });
}

template <class Cell>
void ListView<Cell>::failUnregistered(std::string_view start, const std::string& identifier) {
    sys::fatal(std::string(start) + identifier +
               " - must register a nib or a class for the identifier or connect a prototype "
               "cell in a storyboard");
}

template <class Cell>
std::shared_ptr<Cell> ListView<Cell>::dequeueReusableCell(const std::string& identifier,
                                                          const IndexPath&) {
    auto view = cells_.dequeue(identifier);
    if (!view) {
        failUnregistered(kind_.unregisteredCell, identifier);
    }
    // The pool hands out plain views, so the type is checked here, where the identifier can still
    // be named in the message.
    auto cell = std::dynamic_pointer_cast<Cell>(view);
    if (!cell) {
        sys::fatal("the view registered for the identifier " + identifier + " is not a cell");
    }
    // A reused cell may carry the state of its former item. `updateVisibleViews()` sets the
    // selection again for the new path.
    cell->setSelected(false);
    cell->setHighlighted(false);
    return cell;
}

template <class Cell>
void ListView<Cell>::loadCountsIfNeeded() {
    if (countsLoaded_) {
        return;
    }
    counts_.clear();
    if (hasDataSource()) {
        const long sections = askSectionCount();
        for (long s = 0; s < sections; ++s) {
            counts_.push_back(askItemCount(s));
        }
    }
    // Having no data source also counts as loaded, with zero sections, until the flag is cleared.
    countsLoaded_ = true;
}

template <class Cell>
long ListView<Cell>::numberOfSections() {
    loadCountsIfNeeded();
    return static_cast<long>(counts_.size());
}

// A section outside the loaded range has 0 items rather than being an error.
template <class Cell>
long ListView<Cell>::count(long section) {
    loadCountsIfNeeded();
    return section >= 0 && section < static_cast<long>(counts_.size())
               ? counts_[static_cast<std::size_t>(section)]
               : 0;
}

// Empty until a self-sizing cell at the path has been shown and measured.
template <class Cell>
std::optional<Size> ListView<Cell>::measuredSize(const IndexPath& path) const {
    auto found = measured_.find(path);
    return found == measured_.end() ? std::nullopt : std::optional<Size>(found->second);
}

template <class Cell>
void ListView<Cell>::recycle(const IndexPath& path) {
    // Ends the press while the cell is still in `visible_`, where `endPress()` looks for it to
    // remove the highlight.
    if (path == pressed_) {
        endPress();
    }
    auto found = visible_.find(path);
    if (found == visible_.end()) {
        return;
    }
    // A copy of the pointer keeps the cell alive once the map entry is erased.
    auto cell = found->second;
    visible_.erase(found);
    cellDidHide(*cell, path);
    cells_.enqueue(cell);
}

template <class Cell>
void ListView<Cell>::reloadData() {
    while (!visible_.empty()) {
        recycle(visible_.begin()->first);
    }
    dropSupplementaryViews();
    // After a reload the same path may mean another item, so counts, sizes and selection all go.
    // The data source is asked again only when the counts are next needed.
    countsLoaded_ = false;
    layoutValid_ = false;
    measured_.clear();
    selected_.clear();
    setNeedsLayout();
}

// Redoes the frames only: counts, cells, selection and sizes already measured stay as they are.
template <class Cell>
void ListView<Cell>::invalidateLayout() {
    layoutValid_ = false;
    setNeedsLayout();
}

template <class Cell>
void ListView<Cell>::prepareLayout() {
    loadCountsIfNeeded();
    ListLayout layout = layoutSections();
    sections_ = std::move(layout.sections);
    // Set before the content size, so that any call back into the list from there uses the new
    // frames instead of preparing them again.
    layoutValid_ = true;
    setContentSize(layout.contentSize);
}

// Prepares the layout if it is stale, so it also answers for items that are off screen. Empty for
// a path the layout does not have.
template <class Cell>
std::optional<Rect> ListView<Cell>::itemFrame(const IndexPath& path) {
    if (!layoutValid_) {
        prepareLayout();
    }
    if (path.section < 0 || path.section >= static_cast<long>(sections_.size())) {
        return std::nullopt;
    }
    const auto& items = sections_[static_cast<std::size_t>(path.section)].items;
    if (path.item < 0 || path.item >= static_cast<long>(items.size())) {
        return std::nullopt;
    }
    return items[static_cast<std::size_t>(path.item)];
}

// Edges that only touch do not overlap: for an area from 0 to 100, a row starting at 100 is
// hidden, and so is one of height 44 at -44, while one at -43 shows. Rows that span the width skip
// the horizontal test.
template <class Cell>
bool ListView<Cell>::shows(const Rect& frame, const Rect& area) const {
    const bool across = frame.size.height > 0 &&
                        frame.origin.y < area.origin.y + area.size.height &&
                        area.origin.y < frame.origin.y + frame.size.height;
    return across && (kind_.rowsSpanWidth ||
                      (frame.size.width > 0 && frame.origin.x < area.origin.x + area.size.width &&
                       area.origin.x < frame.origin.x + frame.size.width));
}

template <class Cell>
void ListView<Cell>::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleViews();
}

template <class Cell>
void ListView<Cell>::contentOffsetDidChange() {
    updateVisibleViews();
}

template <class Cell>
void ListView<Cell>::updateVisibleViews() {
    // Work in the loop can lead back here, for instance through a change of offset; the outer call
    // finishes the job.
    if (updatingVisible_ || !hasDataSource()) {
        return;
    }
    updatingVisible_ = true;
    // Keeps the list alive if a callback drops the last outside reference to it.
    const std::shared_ptr<View> keep = sharedAs<View>();
    // Cells that size themselves can change the layout; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        if (!layoutValid_) {
            prepareLayout();
        }
        const Rect area = bounds();
        std::set<IndexPath> wanted;
        // Tests every item, so the layout is free to place them in any order.
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            const auto& items = sections_[s].items;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (shows(items[i], area)) {
                    wanted.insert(IndexPath{static_cast<long>(s), static_cast<long>(i)});
                }
            }
        }
        // Collected first because `recycle()` erases from `visible_`, which must not happen during
        // the walk. Doing this before new cells are asked for lets the leaving ones be reused at
        // once.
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
            const Rect frame = sections_[static_cast<std::size_t>(path.section)]
                                   .items[static_cast<std::size_t>(path.item)];
            auto found = visible_.find(path);
            std::shared_ptr<Cell> cell;
            if (found == visible_.end()) {
                cell = askCell(path);
                if (!cell) {
                    sys::fatal(std::string("the data source gave no cell for the ") +
                               kind_.itemNoun + " at " + path.description());
                }
                // Selection is kept by path, so an item selected earlier looks selected when it
                // scrolls back in.
                cell->setSelected(selected_.contains(path));
                cell->setFrame(frame);
                addSubview(cell);
                visible_[path] = cell;
                cellWillShow(*cell, path);
            } else {
                cell = found->second;
                cell->setFrame(frame);
            }
            const bool sizes = sizesItself(path);
            // Each path is measured once until its size is dropped. If a row laid out at 44 turns
            // out to need 60, the size is stored and another round lays out with it.
            if (sizes && !measured_.contains(path)) {
                const Size size = fittingSize(*cell, frame);
                measured_[path] = size;
                resized = resized || size != frame.size;
            }
        }
        showSupplementaryViews(area);
        if (!resized) {
            break;
        }
        // If the last round still changed a size, the layout stays invalid and the next update
        // carries on from there.
        layoutValid_ = false;
    }
    updatingVisible_ = false;
}

template <class Cell>
std::shared_ptr<Cell> ListView<Cell>::visibleCell(const IndexPath& path) const {
    auto found = visible_.find(path);
    return found == visible_.end() ? nullptr : found->second;
}

// In the order of the paths, since `visible_` is a sorted map, not in the order the cells
// appeared.
template <class Cell>
std::vector<std::shared_ptr<Cell>> ListView<Cell>::visibleCells() const {
    std::vector<std::shared_ptr<Cell>> cells;
    for (const auto& [path, cell] : visible_) {
        cells.push_back(cell);
    }
    return cells;
}

template <class Cell>
std::vector<IndexPath> ListView<Cell>::visiblePaths() const {
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) {
        paths.push_back(path);
    }
    return paths;
}

template <class Cell>
std::optional<IndexPath> ListView<Cell>::indexPath(const Cell& cell) const {
    for (const auto& [path, shown] : visible_) {
        if (shown.get() == &cell) {
            return path;
        }
    }
    return std::nullopt;
}

template <class Cell>
void ListView<Cell>::performBatchUpdates(const std::function<void()>& updates,
                                         std::function<void(bool)> completion) {
    // The old counts must be held before `updates` runs, since the data source is expected to
    // change with it.
    loadCountsIfNeeded();
    const std::vector<long> before = counts_;
    BatchUpdate batch(kind_.itemNoun, kind_.listNoun);
    // A nested call gets a batch of its own, applied before the outer one resumes recording.
    BatchUpdate* outer = batch_;
    batch_ = &batch;
    if (updates) {
        updates();
    }
    batch_ = outer;
    // Forces the data source to be asked again, so it must already hold the new data when
    // `updates` returns.
    countsLoaded_ = false;
    loadCountsIfNeeded();
    batch.validate(before, counts_);
    applyBatch(batch);
    if (completion) {
        // Posted rather than called, so the completion runs after this method has returned.
        sys::mainLoop().post([completion = std::move(completion)] { completion(true); });
    }
}

template <class Cell>
void ListView<Cell>::applyBatch(const BatchUpdate& batch) {
    // Built as a new map because paths can trade places: with 0 moving to 1 and 1 to 0, changing
    // keys in place would overwrite a cell.
    std::map<IndexPath, std::shared_ptr<Cell>> moved;
    std::vector<IndexPath> gone;
    for (const auto& [path, cell] : visible_) {
        auto next = batch.newPath(path);
        if (!next || batch.reloaded().contains(path)) {
            gone.push_back(path);
        } else {
            moved[*next] = cell;
        }
    }
    // Must run before `visible_` is replaced, because `recycle()` finds cells by their old paths.
    for (const auto& path : gone) {
        recycle(path);
    }
    visible_ = std::move(moved);
    std::map<IndexPath, Size> measured;
    for (const auto& [path, size] : measured_) {
        // A reloaded item loses its size and is measured again, but below it keeps its selection.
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
    moveSupplementaryViews(batch);
    layoutValid_ = false;
    setNeedsLayout();
    // Lays out at once, so the cells match the new data when the call returns.
    layoutIfNeeded();
}

// Inside a batch the edit is only recorded. Outside, it becomes a batch of its own, which sets
// `batch_` before the change runs; the data source must then already reflect the edit.
template <class Cell>
void ListView<Cell>::runSingle(const std::function<void(BatchUpdate&)>& change) {
    if (batch_) {
        change(*batch_);
        return;
    }
    performBatchUpdates([&] { change(*batch_); });
}

template <class Cell>
void ListView<Cell>::insertSections(const std::vector<long>& sections) {
    runSingle([&](BatchUpdate& b) { b.insertSections(sections); });
}

template <class Cell>
void ListView<Cell>::deleteSections(const std::vector<long>& sections) {
    runSingle([&](BatchUpdate& b) { b.deleteSections(sections); });
}

template <class Cell>
void ListView<Cell>::insertPaths(const std::vector<IndexPath>& paths) {
    runSingle([&](BatchUpdate& b) { b.insertItems(paths); });
}

template <class Cell>
void ListView<Cell>::deletePaths(const std::vector<IndexPath>& paths) {
    runSingle([&](BatchUpdate& b) { b.deleteItems(paths); });
}

template <class Cell>
void ListView<Cell>::reloadPaths(const std::vector<IndexPath>& paths) {
    runSingle([&](BatchUpdate& b) { b.reloadItems(paths); });
}

template <class Cell>
void ListView<Cell>::movePath(IndexPath from, IndexPath to) {
    runSingle([&](BatchUpdate& b) { b.moveItem(from, to); });
}

// Only visible cells are touched; others get their look from `selected_` when they are next shown.
template <class Cell>
void ListView<Cell>::select(const IndexPath& path) {
    if (!allowsMultipleSelection_) {
        for (const auto& old : selected_) {
            if (auto cell = visibleCell(old)) {
                cell->setSelected(false);
            }
        }
        selected_.clear();
    }
    selected_.insert(path);
    if (auto cell = visibleCell(path)) {
        cell->setSelected(true);
    }
}

template <class Cell>
void ListView<Cell>::deselect(const IndexPath& path) {
    selected_.erase(path);
    if (auto cell = visibleCell(path)) {
        cell->setSelected(false);
    }
}

// The dropped paths are gathered before `select()` clears them. With A selected, picking B returns
// A; picking A again returns nothing, as does any pick when several may be selected.
template <class Cell>
std::vector<IndexPath> ListView<Cell>::selectDropping(const IndexPath& path) {
    std::vector<IndexPath> dropped;
    if (!allowsMultipleSelection_) {
        for (const auto& old : selected_) {
            if (old != path) {
                dropped.push_back(old);
            }
        }
    }
    select(path);
    return dropped;
}

// The far edge is left out, so neighbours never both match: with rows at 0 to 44 and 44 to 88, a
// point at 44 is in the second.
template <class Cell>
std::optional<IndexPath> ListView<Cell>::pathAt(Point point) const {
    for (const auto& [path, cell] : visible_) {
        const Rect f = cell->frame();
        const bool across = f.origin.y <= point.y && point.y < f.origin.y + f.size.height;
        if (across && (kind_.rowsSpanWidth ||
                       (f.origin.x <= point.x && point.x < f.origin.x + f.size.width))) {
            return path;
        }
    }
    return std::nullopt;
}

// Reached from the timer, from a touch that highlights at once and from a lifted finger. It
// cancels any waiting timer and does nothing if the highlight is already on, so the hook runs once
// per press.
template <class Cell>
void ListView<Cell>::highlightPressed() {
    if (highlightTimer_) {
        sys::mainLoop().cancel(*highlightTimer_);
        highlightTimer_.reset();
    }
    if (!pressed_ || pressHighlighted_) {
        return;
    }
    pressHighlighted_ = true;
    // A copy, because the hook may end the press and clear `pressed_`.
    const IndexPath path = *pressed_;
    if (auto cell = visibleCell(path)) {
        cell->setHighlighted(true);
    }
    didHighlight(path);
}

template <class Cell>
std::optional<IndexPath> ListView<Cell>::endPress() {
    if (highlightTimer_) {
        sys::mainLoop().cancel(*highlightTimer_);
        highlightTimer_.reset();
    }
    // The press is copied and cleared before the hook runs, so a hook that leads back here finds
    // nothing to end. The hook is skipped if the highlight never came on.
    const std::optional<IndexPath> path = pressed_;
    const bool highlighted = pressHighlighted_;
    pressed_.reset();
    pressHighlighted_ = false;
    if (path && highlighted) {
        if (auto cell = visibleCell(*path)) {
            cell->setHighlighted(false);
        }
        didUnhighlight(*path);
    }
    return path;
}

template <class Cell>
void ListView<Cell>::touchesBegan(const TouchSet& touches, const Event& event) {
    const auto path = pathAt(touches.front()->location(this));
    if (!path) {
        ScrollView::touchesBegan(touches, event);
        return;
    }
    endPress();
    // With no press recorded, later moves go to the scroll view and lifting the finger does not
    // count as a tap.
    if (!shouldHighlight(*path)) {
        return;
    }
    pressed_ = path;
    // The delay leaves time to tell a scroll from a press; without scrolling there is nothing to
    // wait for.
    if (!delaysContentTouches() || !isScrollEnabled()) {
        highlightPressed();
        return;
    }
    std::weak_ptr<View> weak = sharedAs<View>();
    // The weak pointer guards `this`: the timer may fire after the list is gone.
    highlightTimer_ = sys::mainLoop().postAfter(contentTouchDelay, [weak, this] {
        if (auto keep = weak.lock()) {
            // Cleared first, so `highlightPressed()` does not cancel the timer that is running.
            highlightTimer_.reset();
            highlightPressed();
        }
    });
}

template <class Cell>
void ListView<Cell>::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!pressed_) {
        ScrollView::touchesMoved(touches, event);
        return;
    }
    // Leaving the cell ends the press for good; sliding back does not start it again.
    if (pathAt(touches.front()->location(this)) != pressed_) {
        endPress();
    }
}

template <class Cell>
void ListView<Cell>::touchesEnded(const TouchSet& touches, const Event& event) {
    const auto path = pathAt(touches.front()->location(this));
    if (!path) {
        endPress();
        ScrollView::touchesEnded(touches, event);
        return;
    }
    // A tap needs the finger to lift on the cell it pressed. An empty `pressed_` differs from
    // every path, so it ends here too.
    if (path != pressed_) {
        endPress();
        return;
    }
    // A finger lifted before the delay ran out still shows the highlight for the moment.
    highlightPressed();
    // The press is over before `tapped()` runs, so the reaction to the tap may reload or change
    // the list.
    endPress();
    tapped(*path);
}

template <class Cell>
void ListView<Cell>::touchesCancelled(const TouchSet& touches, const Event& event) {
    // The scroll view hears of the cancel only when no cell was pressed.
    if (!endPress()) {
        ScrollView::touchesCancelled(touches, event);
    }
}

// The template's methods are defined in this source file, so a list of another cell type needs its
// own line here to link.
template class ListView<CollectionViewCell>;
template class ListView<TableViewCell>;

} // namespace sys::ui
