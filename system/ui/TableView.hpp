// Stands for the platform's table view: rows in sections (plain or grouped) with headers and
// footers, rows of fixed or self-sizing height, reuse pools, only the visible rows on screen,
// reloads and batch updates checked as the platform checks them, selection, and hairline
// separators between rows (none after a grouped section's last row, nor after the last row of a
// plain table).
// Header and footer heights when the delegate gives none: a section with a title or view gets
// 28 points (38 grouped); without, 0 (18 grouped).
#pragma once

#include "system/ui/ListView.hpp"
#include "system/ui/TableViewCell.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui {

class TableView;

enum class TableViewStyle { plain, grouped, insetGrouped };
enum class TableViewCellSeparatorStyle { none, singleLine };

// The platform's separator grey, light and dark: the hairlines between rows.
inline Color separatorGrey() {
    return Color::dynamic(Color::sRGB(0.24, 0.24, 0.26, 0.29), Color::sRGB(0.33, 0.33, 0.35, 0.6));
}
inline constexpr double automaticDimension = -1;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfSections(TableView&) { return 1; }
    virtual long numberOfRows(TableView&, long section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) = 0;
    virtual std::optional<std::string> titleForHeader(TableView&, long) { return {}; }
    virtual std::optional<std::string> titleForFooter(TableView&, long) { return {}; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRow(TableView&, const IndexPath&) { return {}; }
    virtual std::optional<double> heightForHeader(TableView&, long) { return {}; }
    virtual std::optional<double> heightForFooter(TableView&, long) { return {}; }
    virtual std::shared_ptr<View> viewForHeader(TableView&, long) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, long) { return nullptr; }
    // A finger on a row highlights it only when this answers true; a row that does not
    // highlight is not selected by the finger either.
    virtual bool shouldHighlightRow(TableView&, const IndexPath&) { return true; }
    virtual void didHighlightRow(TableView&, const IndexPath&) {}
    virtual void didUnhighlightRow(TableView&, const IndexPath&) {}
    // Answers the row to select instead, or none to refuse.
    virtual std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& path) {
        return path;
    }
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
    virtual void willDisplay(TableView&, TableViewCell&, const IndexPath&) {}
};

extern template class ListView<TableViewCell>;

class TableView : public ListView<TableViewCell> {
public:
    // The height a grouped table gives a section's header or footer that has a title or view,
    // and one that has none: the room the platform keeps between grouped sections.
    static constexpr double groupedTitledSupplementaryHeight = 38;
    static constexpr double groupedUntitledSupplementaryHeight = 18;
    TableView(Rect frame, TableViewStyle style);

    TableViewStyle style() const { return style_; }
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* tableDelegate() const { return delegate_; }
    void setTableDelegate(TableViewDelegate* delegate);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    // The platform's separator grey unless set.
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color color);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    long numberOfRows(long section) { return count(section); }

    void insertRows(const std::vector<IndexPath>& paths) { insertPaths(paths); }
    void deleteRows(const std::vector<IndexPath>& paths) { deletePaths(paths); }
    void reloadRows(const std::vector<IndexPath>& paths) { reloadPaths(paths); }
    void moveRow(IndexPath from, IndexPath to) { movePath(from, to); }

    // Visible rows only.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& path) const {
        return visibleCell(path);
    }
    std::vector<IndexPath> indexPathsForVisibleRows() const { return visiblePaths(); }
    std::shared_ptr<View> headerView(long section) const;
    std::shared_ptr<View> footerView(long section) const;
    std::optional<Rect> rectForRow(const IndexPath& path) { return itemFrame(path); }

    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const {
        return {selectedPaths().begin(), selectedPaths().end()};
    }
    void selectRow(const IndexPath& path) { select(path); }
    void deselectRow(const IndexPath& path) { deselect(path); }
    // What a tap on a row does: asks the delegate, selects, tells the delegate.
    void tapRow(const IndexPath& path);

private:
    bool hasDataSource() const override { return dataSource_ != nullptr; }
    long askSectionCount() override;
    long askItemCount(long section) override;
    std::shared_ptr<TableViewCell> askCell(const IndexPath& path) override;
    ListLayout layoutSections() override;
    bool sizesItself(const IndexPath& path) override;
    Size fittingSize(TableViewCell& cell, const Rect& frame) override;
    void cellWillShow(TableViewCell& cell, const IndexPath& path) override;
    void showSupplementaryViews(const Rect& area) override;
    void dropSupplementaryViews() override;
    // Headers and footers are made again at the next layout.
    void moveSupplementaryViews(const BatchUpdate&) override { dropSupplementaryViews(); }
    bool shouldHighlight(const IndexPath& path) override {
        return !delegate_ || delegate_->shouldHighlightRow(*this, path);
    }
    void didHighlight(const IndexPath& path) override {
        if (delegate_) {
            delegate_->didHighlightRow(*this, path);
        }
    }
    void didUnhighlight(const IndexPath& path) override {
        if (delegate_) {
            delegate_->didUnhighlightRow(*this, path);
        }
    }
    void tapped(const IndexPath& path) override { tapRow(path); }
    std::shared_ptr<View> makeSupplementary(long section, bool header);
    void showSeparators();
    void setTableEndView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);

    TableViewStyle style_;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::singleLine;
    Color separatorColor_ = separatorGrey();
    double rowHeight_ = automaticDimension;
    double estimatedRowHeight_ = 44;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::map<std::pair<bool, long>, std::shared_ptr<View>> visibleSupplementary_;
};

} // namespace sys::ui
