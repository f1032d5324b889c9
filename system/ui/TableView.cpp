#include "system/ui/TableView.hpp"

#include "system/runtime/Fatal.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace sys::ui {
namespace {

bool intersects(const Rect& a, const Rect& b) {
    return a.size.height > 0 && a.origin.y < b.origin.y + b.size.height &&
           b.origin.y < a.origin.y + a.size.height;
}

} // namespace

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame)
    , style_(style) {}

void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
    delegate_ = delegate;
    setDelegate(delegate);
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setEstimatedRowHeight(double height) {
    estimatedRowHeight_ = height;
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) {
        tableHeaderView_->removeFromSuperview();
    }
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) {
        addSubview(tableHeaderView_);
    }
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) {
        tableFooterView_->removeFromSuperview();
    }
    tableFooterView_ = std::move(view);
    if (tableFooterView_) {
        addSubview(tableFooterView_);
    }
    layoutValid_ = false;
    setNeedsLayout();
}

void TableView::registerCell(const std::string& identifier,
                             std::function<std::shared_ptr<TableViewCell>()> factory) {
    cells_.registerFactory(identifier, [factory = std::move(factory)] { return factory(); });
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier,
                                                              const IndexPath&) {
    auto view = cells_.dequeue(identifier);
    if (!view) {
        sys::fatal("unable to dequeue a cell with identifier " + identifier +
                   " - must register a nib or a class for the identifier or connect a prototype "
                   "cell in a storyboard");
    }
    auto cell = std::dynamic_pointer_cast<TableViewCell>(view);
    if (!cell) {
        sys::fatal("the view registered for the identifier " + identifier + " is not a cell");
    }
    cell->setSelected(false);
    return cell;
}

void TableView::loadCountsIfNeeded() {
    if (countsLoaded_) {
        return;
    }
    counts_.clear();
    if (dataSource_) {
        const long sections = dataSource_->numberOfSections(*this);
        for (long s = 0; s < sections; ++s) {
            counts_.push_back(dataSource_->numberOfRows(*this, s));
        }
    }
    countsLoaded_ = true;
}

long TableView::numberOfSections() {
    loadCountsIfNeeded();
    return static_cast<long>(counts_.size());
}

long TableView::numberOfRows(long section) {
    loadCountsIfNeeded();
    return section >= 0 && section < static_cast<long>(counts_.size())
               ? counts_[static_cast<std::size_t>(section)]
               : 0;
}

void TableView::recycle(const IndexPath& path) {
    auto found = visible_.find(path);
    if (found == visible_.end()) {
        return;
    }
    auto cell = found->second;
    visible_.erase(found);
    cells_.enqueue(cell);
}

void TableView::reloadData() {
    while (!visible_.empty()) {
        recycle(visible_.begin()->first);
    }
    for (auto& [key, view] : visibleSupplementary_) {
        view->removeFromSuperview();
    }
    visibleSupplementary_.clear();
    countsLoaded_ = false;
    layoutValid_ = false;
    measured_.clear();
    selected_.clear();
    setNeedsLayout();
}

void TableView::prepareLayout() {
    loadCountsIfNeeded();
    const double width = bounds().size.width;
    const bool grouped = style_ != TableViewStyle::plain;
    double y = 0;
    if (tableHeaderView_) {
        const double height = tableHeaderView_->frame().size.height;
        tableHeaderView_->setFrame(Rect{{0, 0}, {width, height}});
        y += height;
    }
    frames_.clear();
    for (long s = 0; s < static_cast<long>(counts_.size()); ++s) {
        SectionFrames section;
        auto supplementaryHeight = [&](bool header) {
            if (auto asked = delegate_ ? (header ? delegate_->heightForHeader(*this, s)
                                                 : delegate_->heightForFooter(*this, s))
                                       : std::nullopt) {
                return *asked;
            }
            const bool hasContent =
                (delegate_ && (header ? delegate_->viewForHeader(*this, s)
                                      : delegate_->viewForFooter(*this, s))) ||
                (dataSource_ && (header ? dataSource_->titleForHeader(*this, s)
                                        : dataSource_->titleForFooter(*this, s)));
            return hasContent ? (grouped ? 38.0 : 28.0) : (grouped ? 18.0 : 0.0);
        };
        const double headerHeight = supplementaryHeight(true);
        section.header = Rect{{0, y}, {width, headerHeight}};
        y += headerHeight;
        for (long r = 0; r < counts_[static_cast<std::size_t>(s)]; ++r) {
            const IndexPath path{s, r};
            double height = rowHeight_;
            if (auto asked = delegate_ ? delegate_->heightForRow(*this, path) : std::nullopt) {
                height = *asked;
            } else if (rowHeight_ == automaticDimension) {
                auto found = measured_.find(path);
                height = found != measured_.end()
                             ? found->second
                             : (estimatedRowHeight_ > 0 ? estimatedRowHeight_ : 44);
            }
            section.rows.push_back(Rect{{0, y}, {width, height}});
            y += height;
        }
        const double footerHeight = supplementaryHeight(false);
        section.footer = Rect{{0, y}, {width, footerHeight}};
        y += footerHeight;
        frames_.push_back(std::move(section));
    }
    if (tableFooterView_) {
        const double height = tableFooterView_->frame().size.height;
        tableFooterView_->setFrame(Rect{{0, y}, {width, height}});
        y += height;
    }
    layoutValid_ = true;
    setContentSize(Size{width, y});
}

std::optional<Rect> TableView::rectForRow(const IndexPath& path) {
    if (!layoutValid_) {
        prepareLayout();
    }
    if (path.section < 0 || path.section >= static_cast<long>(frames_.size())) {
        return std::nullopt;
    }
    const auto& rows = frames_[static_cast<std::size_t>(path.section)].rows;
    if (path.row() < 0 || path.row() >= static_cast<long>(rows.size())) {
        return std::nullopt;
    }
    return rows[static_cast<std::size_t>(path.row())];
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleViews();
}

void TableView::contentOffsetDidChange() {
    updateVisibleViews();
}

std::shared_ptr<View> TableView::makeSupplementary(long section, bool header) {
    if (delegate_) {
        if (auto view = header ? delegate_->viewForHeader(*this, section)
                               : delegate_->viewForFooter(*this, section)) {
            return view;
        }
    }
    auto title = dataSource_ ? (header ? dataSource_->titleForHeader(*this, section)
                                       : dataSource_->titleForFooter(*this, section))
                             : std::nullopt;
    if (!title) {
        return nullptr;
    }
    auto label = make<Label>();
    label->setText(title);
    return label;
}

void TableView::updateVisibleViews() {
    if (updatingVisible_ || !dataSource_) {
        return;
    }
    updatingVisible_ = true;
    const std::shared_ptr<View> keep = sharedAs<View>();
    for (int round = 0; round < 4; ++round) {
        if (!layoutValid_) {
            prepareLayout();
        }
        const Rect area = bounds();
        std::set<IndexPath> wanted;
        for (std::size_t s = 0; s < frames_.size(); ++s) {
            for (std::size_t r = 0; r < frames_[s].rows.size(); ++r) {
                if (intersects(frames_[s].rows[r], area)) {
                    wanted.insert(IndexPath{static_cast<long>(s), static_cast<long>(r)});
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
            const Rect frame = frames_[static_cast<std::size_t>(path.section)]
                                   .rows[static_cast<std::size_t>(path.row())];
            auto& cell = visible_[path];
            const bool fresh = !cell;
            if (fresh) {
                cell = dataSource_->cellForRow(*this, path);
                if (!cell) {
                    sys::fatal("the data source gave no cell for the row at " + path.description());
                }
                cell->setSelected(selected_.contains(path));
            }
            cell->setFrame(frame);
            if (fresh) {
                addSubview(cell);
                if (delegate_) {
                    delegate_->willDisplay(*this, *cell, path);
                }
            }
            const bool asked = delegate_ && delegate_->heightForRow(*this, path);
            if (rowHeight_ == automaticDimension && !asked && !measured_.contains(path)) {
                const double height =
                    cell->systemLayoutSizeFitting(Size{frame.size.width, 44}, 1000, 50).height;
                measured_[path] = height;
                resized = resized || height != frame.size.height;
            }
        }
        std::set<std::pair<bool, long>> wantedSupplementary;
        for (std::size_t s = 0; s < frames_.size(); ++s) {
            for (bool header : {true, false}) {
                const Rect frame = header ? frames_[s].header : frames_[s].footer;
                if (!intersects(frame, area)) {
                    continue;
                }
                const auto key = std::make_pair(header, static_cast<long>(s));
                auto& view = visibleSupplementary_[key];
                if (!view) {
                    view = makeSupplementary(static_cast<long>(s), header);
                    if (!view) {
                        visibleSupplementary_.erase(key);
                        continue;
                    }
                    addSubview(view);
                }
                wantedSupplementary.insert(key);
                view->setFrame(frame);
            }
        }
        for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
            if (!wantedSupplementary.contains(it->first)) {
                it->second->removeFromSuperview();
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

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& path) const {
    auto found = visible_.find(path);
    return found == visible_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [path, cell] : visible_) {
        cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) {
        paths.push_back(path);
    }
    return paths;
}

std::optional<IndexPath> TableView::indexPath(const TableViewCell& cell) const {
    for (const auto& [path, shown] : visible_) {
        if (shown.get() == &cell) {
            return path;
        }
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerView(long section) const {
    auto found = visibleSupplementary_.find({true, section});
    return found == visibleSupplementary_.end() ? nullptr : found->second;
}

std::shared_ptr<View> TableView::footerView(long section) const {
    auto found = visibleSupplementary_.find({false, section});
    return found == visibleSupplementary_.end() ? nullptr : found->second;
}

void TableView::performBatchUpdates(const std::function<void()>& updates,
                                    std::function<void(bool)> completion) {
    loadCountsIfNeeded();
    const std::vector<long> before = counts_;
    BatchUpdate batch("row", "table view");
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

void TableView::applyBatch(const BatchUpdate& batch) {
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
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
    std::map<IndexPath, double> measured;
    for (const auto& [path, height] : measured_) {
        if (auto next = batch.newPath(path); next && !batch.reloaded().contains(path)) {
            measured[*next] = height;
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
    for (auto& [key, view] : visibleSupplementary_) {
        view->removeFromSuperview();
    }
    visibleSupplementary_.clear();
    layoutValid_ = false;
    setNeedsLayout();
    layoutIfNeeded();
}

void TableView::runSingle(const std::function<void(BatchUpdate&)>& change) {
    if (batch_) {
        change(*batch_);
        return;
    }
    performBatchUpdates([&] { change(*batch_); });
}

void TableView::insertSections(const std::vector<long>& sections) {
    runSingle([&](BatchUpdate& b) { b.insertSections(sections); });
}

void TableView::deleteSections(const std::vector<long>& sections) {
    runSingle([&](BatchUpdate& b) { b.deleteSections(sections); });
}

void TableView::insertRows(const std::vector<IndexPath>& paths) {
    runSingle([&](BatchUpdate& b) { b.insertItems(paths); });
}

void TableView::deleteRows(const std::vector<IndexPath>& paths) {
    runSingle([&](BatchUpdate& b) { b.deleteItems(paths); });
}

void TableView::reloadRows(const std::vector<IndexPath>& paths) {
    runSingle([&](BatchUpdate& b) { b.reloadItems(paths); });
}

void TableView::moveRow(IndexPath from, IndexPath to) {
    runSingle([&](BatchUpdate& b) { b.moveItem(from, to); });
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) {
        return std::nullopt;
    }
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

void TableView::selectRow(const IndexPath& path) {
    if (!allowsMultipleSelection_) {
        for (const auto& old : selected_) {
            if (auto cell = cellForRow(old)) {
                cell->setSelected(false);
            }
        }
        selected_.clear();
    }
    selected_.insert(path);
    if (auto cell = cellForRow(path)) {
        cell->setSelected(true);
    }
}

void TableView::deselectRow(const IndexPath& path) {
    selected_.erase(path);
    if (auto cell = cellForRow(path)) {
        cell->setSelected(false);
    }
}

void TableView::tapRow(const IndexPath& path) {
    std::optional<IndexPath> target = path;
    if (delegate_) {
        target = delegate_->willSelectRow(*this, path);
    }
    if (!target) {
        return;
    }
    std::vector<IndexPath> dropped;
    if (!allowsMultipleSelection_) {
        for (const auto& old : selected_) {
            if (old != *target) {
                dropped.push_back(old);
            }
        }
    }
    selectRow(*target);
    if (delegate_) {
        for (const auto& old : dropped) {
            delegate_->didDeselectRow(*this, old);
        }
        delegate_->didSelectRow(*this, *target);
    }
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
    const Point point = touches.front()->location(this);
    for (const auto& [path, cell] : visible_) {
        const Rect f = cell->frame();
        if (f.origin.y <= point.y && point.y < f.origin.y + f.size.height) {
            const IndexPath tapped = path;
            tapRow(tapped);
            return;
        }
    }
    ScrollView::touchesEnded(touches, event);
}

} // namespace sys::ui
