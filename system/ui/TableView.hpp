// Stands for the platform's table view: rows in sections (plain or grouped) with headers and
// footers, rows of fixed or self-sizing height, reuse pools, only the visible rows on screen,
// reloads and batch updates checked as the platform checks them, and selection.
// Header and footer heights when the delegate gives none: a section with a title or view gets
// 28 points (38 grouped); without, 0 (18 grouped).
#pragma once

#include "system/ui/BatchUpdate.hpp"
#include "system/ui/ReusePool.hpp"
#include "system/ui/ScrollView.hpp"
#include "system/ui/TableViewCell.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sys::ui {

class TableView;

enum class TableViewStyle { plain, grouped, insetGrouped };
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
    // Answers the row to select instead, or none to refuse.
    virtual std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& path) {
        return path;
    }
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
    virtual void willDisplay(TableView&, TableViewCell&, const IndexPath&) {}
};

class TableView : public ScrollView {
public:
    TableView(Rect frame, TableViewStyle style);

    TableViewStyle style() const { return style_; }
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* tableDelegate() const { return delegate_; }
    void setTableDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    void registerCell(const std::string& identifier,
                      std::function<std::shared_ptr<TableViewCell>()> factory);
    template <class T>
    void registerCellClass(const std::string& identifier) {
        registerCell(identifier, [] { return make<T>(); });
    }
    // Dequeuing an identifier nobody registered is a programming error, as on the platform.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier,
                                                       const IndexPath& path);
    const ReusePool& cellPool() const { return cells_; }

    long numberOfSections();
    long numberOfRows(long section);
    void reloadData();
    void performBatchUpdates(const std::function<void()>& updates,
                             std::function<void(bool)> completion = {});
    void insertSections(const std::vector<long>& sections);
    void deleteSections(const std::vector<long>& sections);
    void insertRows(const std::vector<IndexPath>& paths);
    void deleteRows(const std::vector<IndexPath>& paths);
    void reloadRows(const std::vector<IndexPath>& paths);
    void moveRow(IndexPath from, IndexPath to);

    // Visible rows only.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& path) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPath(const TableViewCell& cell) const;
    std::shared_ptr<View> headerView(long section) const;
    std::shared_ptr<View> footerView(long section) const;
    std::optional<Rect> rectForRow(const IndexPath& path);

    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    void selectRow(const IndexPath& path);
    void deselectRow(const IndexPath& path);
    // What a tap on a row does: asks the delegate, selects, tells the delegate.
    void tapRow(const IndexPath& path);

    void layoutSubviews() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    void contentOffsetDidChange() override;

private:
    struct SectionFrames {
        Rect header;
        std::vector<Rect> rows;
        Rect footer;
    };
    void loadCountsIfNeeded();
    void prepareLayout();
    void updateVisibleViews();
    void applyBatch(const BatchUpdate& batch);
    void runSingle(const std::function<void(BatchUpdate&)>& change);
    void recycle(const IndexPath& path);
    std::shared_ptr<View> makeSupplementary(long section, bool header);

    TableViewStyle style_;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    double rowHeight_ = automaticDimension;
    double estimatedRowHeight_ = 44;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    ReusePool cells_;
    std::vector<long> counts_;
    bool countsLoaded_ = false;
    bool layoutValid_ = false;
    std::vector<SectionFrames> frames_;
    std::map<IndexPath, double> measured_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::pair<bool, long>, std::shared_ptr<View>> visibleSupplementary_;
    std::set<IndexPath> selected_;
    bool allowsMultipleSelection_ = false;
    BatchUpdate* batch_ = nullptr;
    bool updatingVisible_ = false;
};

} // namespace sys::ui
