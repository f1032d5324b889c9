/*
 * Supplies the table-specific half of a list: ListView asks the hooks here for counts, cells,
 * frames and headers, and these pass the questions to the data source and delegate.
 * `layoutSections` stacks everything top to bottom into frames, and `showSupplementaryViews` later
 * uses those frames to add and remove headers and footers for the area shown. Setters that affect
 * heights invalidate the layout, while separator changes are applied straight to the visible
 * cells. Data source and delegate are held as plain pointers, so they must outlive their use here.
 */
#include "system/ui/TableView.hpp"

namespace sys::ui {

TableView::TableView(Rect frame, TableViewStyle style)
    : ListView(frame, {"row", "table view", "unable to dequeue a cell with identifier ", true})
    , style_(style) {}

void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
    delegate_ = delegate;
    // The same object also serves as the scroll delegate, so both pointers are set together.
    setDelegate(delegate);
    invalidateLayout();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    invalidateLayout();
}

void TableView::setEstimatedRowHeight(double height) {
    estimatedRowHeight_ = height;
    invalidateLayout();
}

// `slot` is the header or footer member itself. The old view leaves first, and a null `view` just
// empties the slot.
void TableView::setTableEndView(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
    if (slot) {
        slot->removeFromSuperview();
    }
    slot = std::move(view);
    if (slot) {
        addSubview(slot);
    }
    invalidateLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    setTableEndView(tableHeaderView_, std::move(view));
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    setTableEndView(tableFooterView_, std::move(view));
}

long TableView::askSectionCount() {
    // Needs a data source; `hasDataSource` tells the base class whether there is one.
    return dataSource_->numberOfSections(*this);
}

long TableView::askItemCount(long section) {
    return dataSource_->numberOfRows(*this, section);
}

std::shared_ptr<TableViewCell> TableView::askCell(const IndexPath& path) {
    return dataSource_->cellForRow(*this, path);
}

void TableView::cellWillShow(TableViewCell& cell, const IndexPath& path) {
    if (delegate_) {
        delegate_->willDisplay(*this, cell, path);
    }
}

// Walks down with `y` as the running bottom edge. In a plain table with no table header, a titled
// section with two rows of 44 gets its header at 0, rows at 28 and 72 and a footer of no height at
// 116.
ListLayout TableView::layoutSections() {
    const auto& counts = sectionCounts();
    const double width = bounds().size.width;
    const bool grouped = style_ != TableViewStyle::plain;
    double y = 0;
    if (tableHeaderView_) {
        // Only the width is imposed; the view's own current height is kept.
        const double height = tableHeaderView_->frame().size.height;
        tableHeaderView_->setFrame(Rect{{0, 0}, {width, height}});
        y += height;
    }
    ListLayout layout;
    for (long s = 0; s < static_cast<long>(counts.size()); ++s) {
        ListSectionFrames section;
        auto supplementaryHeight = [&](bool header) {
            // A height from the delegate wins, zero included; the defaults apply only when it
            // answers none.
            if (auto asked = delegate_ ? (header ? delegate_->heightForHeader(*this, s)
                                                 : delegate_->heightForFooter(*this, s))
                                       : std::nullopt) {
                return *asked;
            }
            // A view made for this question is not kept; `makeSupplementary` asks again when the
            // section comes into view.
            const bool hasContent =
                (delegate_ && (header ? delegate_->viewForHeader(*this, s)
                                      : delegate_->viewForFooter(*this, s))) ||
                (dataSource_ && (header ? dataSource_->titleForHeader(*this, s)
                                        : dataSource_->titleForFooter(*this, s)));
            return hasContent ? (grouped ? groupedTitledSupplementaryHeight : 28.0)
                              : (grouped ? groupedUntitledSupplementaryHeight : 0.0);
        };
        const double headerHeight = supplementaryHeight(true);
        section.header = Rect{{0, y}, {width, headerHeight}};
        y += headerHeight;
        for (long r = 0; r < counts[static_cast<std::size_t>(s)]; ++r) {
            const IndexPath path{s, r};
            double height = rowHeight_;
            if (auto asked = delegate_ ? delegate_->heightForRow(*this, path) : std::nullopt) {
                height = *asked;
            } else if (rowHeight_ == automaticDimension) {
                // Until the row has been measured, the estimate stands in, or 44 when the estimate
                // is zero or less.
                auto measured = measuredSize(path);
                height = measured ? measured->height
                                  : (estimatedRowHeight_ > 0 ? estimatedRowHeight_ : 44);
            }
            section.items.push_back(Rect{{0, y}, {width, height}});
            y += height;
        }
        const double footerHeight = supplementaryHeight(false);
        section.footer = Rect{{0, y}, {width, footerHeight}};
        y += footerHeight;
        layout.sections.push_back(std::move(section));
    }
    if (tableFooterView_) {
        const double height = tableFooterView_->frame().size.height;
        tableFooterView_->setFrame(Rect{{0, y}, {width, height}});
        y += height;
    }
    layout.contentSize = Size{width, y};
    return layout;
}

bool TableView::sizesItself(const IndexPath& path) {
    // Must agree with `layoutSections`, which uses a measured height only in this same case.
    const bool asked = delegate_ && delegate_->heightForRow(*this, path);
    return rowHeight_ == automaticDimension && !asked;
}

Size TableView::fittingSize(TableViewCell& cell, const Rect& frame) {
    // Rows keep the table's width; only the height is the cell's own.
    const double height = cell.systemLayoutSizeFitting(Size{frame.size.width, 44}, 1000, 50).height;
    return Size{frame.size.width, height};
}

// A view from the delegate comes before a title from the data source. Null means the section shows
// neither, even if room was kept for it.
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

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    showSeparators();
}

void TableView::setSeparatorColor(Color color) {
    separatorColor_ = color;
    showSeparators();
}

// Each visible row shows its hairline unless it ends a grouped section or the whole table.
void TableView::showSeparators() {
    const long sectionCount = static_cast<long>(sections().size());
    for (const IndexPath& path : visiblePaths()) {
        const bool endsSection =
            path.row() + 1 >=
            static_cast<long>(sections()[static_cast<std::size_t>(path.section)].items.size());
        // With two sections whose rows are all visible, the last row of the first keeps its line
        // in a plain table and loses it in a grouped one.
        const bool endsTable = endsSection && path.section + 1 >= sectionCount;
        const bool shows = separatorStyle_ != TableViewCellSeparatorStyle::none &&
                           !(style_ == TableViewStyle::plain ? endsTable : endsSection);
        visibleCell(path)->setSeparator(shows ? std::optional<Color>(separatorColor_)
                                              : std::nullopt);
    }
}

void TableView::showSupplementaryViews(const Rect& area) {
    showSeparators();
    std::set<std::pair<bool, long>> wanted;
    for (std::size_t s = 0; s < sections().size(); ++s) {
        for (bool header : {true, false}) {
            const Rect frame = header ? sections()[s].header : sections()[s].footer;
            if (!shows(frame, area)) {
                continue;
            }
            const auto key = std::make_pair(header, static_cast<long>(s));
            // `[]` adds an empty entry for a new key. It is erased again if no view is made,
            // because the loops that remove views call through the entries they find.
            auto& view = visibleSupplementary_[key];
            if (!view) {
                view = makeSupplementary(static_cast<long>(s), header);
                if (!view) {
                    visibleSupplementary_.erase(key);
                    continue;
                }
                addSubview(view);
            }
            wanted.insert(key);
            view->setFrame(frame);
        }
    }
    // An entry not wanted in this pass has left the area shown or lost its section.
    for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
        if (!wanted.contains(it->first)) {
            it->second->removeFromSuperview();
            it = visibleSupplementary_.erase(it);
        } else {
            ++it;
        }
    }
}

// Keys hold section numbers, which a batch update can shift, so the views are dropped and not
// renumbered.
void TableView::dropSupplementaryViews() {
    for (auto& [key, view] : visibleSupplementary_) {
        view->removeFromSuperview();
    }
    visibleSupplementary_.clear();
}

// Null for a header outside the area last shown, even when the section has one.
std::shared_ptr<View> TableView::headerView(long section) const {
    auto found = visibleSupplementary_.find({true, section});
    return found == visibleSupplementary_.end() ? nullptr : found->second;
}

std::shared_ptr<View> TableView::footerView(long section) const {
    auto found = visibleSupplementary_.find({false, section});
    return found == visibleSupplementary_.end() ? nullptr : found->second;
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selectedPaths().empty()) {
        return std::nullopt;
    }
    return *selectedPaths().begin();
}

void TableView::tapRow(const IndexPath& path) {
    std::optional<IndexPath> target = path;
    if (delegate_) {
        // The delegate may name another row, which is then the one selected and reported.
        target = delegate_->willSelectRow(*this, path);
    }
    if (!target) {
        return;
    }
    // The selection changes before the callbacks below, so the delegate sees the new state;
    // deselected rows are reported before the selected one.
    const std::vector<IndexPath> dropped = selectDropping(*target);
    if (delegate_) {
        for (const auto& old : dropped) {
            delegate_->didDeselectRow(*this, old);
        }
        delegate_->didSelectRow(*this, *target);
    }
}

} // namespace sys::ui
