// What the collection view and the table view share: cells dequeued from a reuse pool, the
// section counts as last learned from the data source, only the cells inside the visible area on
// screen (those that size themselves measured once as they appear), batch updates checked
// against the counts, and selection. A finger on a cell highlights it (after the scroll view's
// short delay for content touches when it has one); lifting the finger on the cell clears the
// highlight and then selects, while a cancelled touch (a drag that scrolls) or a finger moved off
// the cell only clears it. Each kind of list answers the protected hooks from its own data
// source, delegate and layout.
#pragma once

#include "system/ui/BatchUpdate.hpp"
#include "system/ui/IndexPath.hpp"
#include "system/ui/ListLayout.hpp"
#include "system/ui/ReusePool.hpp"
#include "system/ui/ScrollView.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sys::ui {

// What sets one kind of list apart in its messages and its geometry.
struct ListKind {
    // "item" and "collection view", or "row" and "table view", for the messages.
    const char* itemNoun;
    const char* listNoun;
    // The start of the message for dequeuing a cell identifier nobody registered.
    const char* unregisteredCell;
    // Rows span the list's width: only vertical positions decide what shows and what a touch hits.
    bool rowsSpanWidth;
};

template <class Cell>
class ListView : public ScrollView {
public:
    void registerCell(const std::string& identifier,
                      std::function<std::shared_ptr<Cell>()> factory);
    template <class T>
    void registerCellClass(const std::string& identifier) {
        registerCell(identifier, [] { return make<T>(); });
    }
    // Dequeuing an identifier nobody registered is a programming error, as on the platform.
    std::shared_ptr<Cell> dequeueReusableCell(const std::string& identifier, const IndexPath& path);
    const ReusePool& cellPool() const { return cells_; }

    // As the view last learned it from its data source.
    long numberOfSections();
    // Forgets every cell and asks the data source again at the next layout.
    void reloadData();
    void performBatchUpdates(const std::function<void()>& updates,
                             std::function<void(bool)> completion = {});
    void insertSections(const std::vector<long>& sections);
    void deleteSections(const std::vector<long>& sections);

    // Visible cells only.
    std::vector<std::shared_ptr<Cell>> visibleCells() const;
    std::optional<IndexPath> indexPath(const Cell& cell) const;

    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    ListView(Rect frame, ListKind kind);

    // The data source's answers.
    virtual bool hasDataSource() const = 0;
    virtual long askSectionCount() = 0;
    virtual long askItemCount(long section) = 0;
    virtual std::shared_ptr<Cell> askCell(const IndexPath& path) = 0;
    // Where everything stands, from `sectionCounts` and the measured sizes.
    virtual ListLayout layoutSections() = 0;
    // Whether the cell at the path sizes itself, and the size it takes in `frame`.
    virtual bool sizesItself(const IndexPath& path) = 0;
    virtual Size fittingSize(Cell& cell, const Rect& frame) = 0;
    virtual void cellWillShow(Cell&, const IndexPath&) {}
    virtual void cellDidHide(Cell&, const IndexPath&) {}
    // Headers and footers: those inside `area` are shown at their frames of `sections`.
    virtual void showSupplementaryViews(const Rect& area) = 0;
    virtual void dropSupplementaryViews() = 0;
    // After the cells, measures and selection have followed a batch update.
    virtual void moveSupplementaryViews(const BatchUpdate& batch) = 0;
    // Whether a finger on the visible cell of the path highlights it (and may select it).
    virtual bool shouldHighlight(const IndexPath& path) = 0;
    // After the cell's highlight was set or cleared.
    virtual void didHighlight(const IndexPath& path) = 0;
    virtual void didUnhighlight(const IndexPath& path) = 0;
    // A touch that highlighted the visible cell of the path ended on it.
    virtual void tapped(const IndexPath& path) = 0;

    void contentOffsetDidChange() override;

    [[noreturn]] static void failUnregistered(std::string_view start,
                                              const std::string& identifier);

    long count(long section);
    const std::vector<long>& sectionCounts() const { return counts_; }
    std::optional<Size> measuredSize(const IndexPath& path) const;
    // The frames of the last layout.
    const std::vector<ListSectionFrames>& sections() const { return sections_; }
    // The frame of an item in the content, after the layout is up to date.
    std::optional<Rect> itemFrame(const IndexPath& path);
    bool shows(const Rect& frame, const Rect& area) const;
    void invalidateLayout();
    // Each a batch update of its own, or a part of the one being built.
    void insertPaths(const std::vector<IndexPath>& paths);
    void deletePaths(const std::vector<IndexPath>& paths);
    void reloadPaths(const std::vector<IndexPath>& paths);
    void movePath(IndexPath from, IndexPath to);

    std::shared_ptr<Cell> visibleCell(const IndexPath& path) const;
    std::vector<IndexPath> visiblePaths() const;

    const std::set<IndexPath>& selectedPaths() const { return selected_; }
    // From code: no delegate calls.
    void select(const IndexPath& path);
    void deselect(const IndexPath& path);
    // Selects the path and answers the paths that a single selection dropped for it.
    std::vector<IndexPath> selectDropping(const IndexPath& path);

private:
    void loadCountsIfNeeded();
    void prepareLayout();
    void updateVisibleViews();
    void applyBatch(const BatchUpdate& batch);
    // Adds the change to the batch being built, or runs it as a batch of its own.
    void runSingle(const std::function<void(BatchUpdate&)>& change);
    void recycle(const IndexPath& path);
    // The visible cell's path under a point of the content.
    std::optional<IndexPath> pathAt(Point point) const;
    void highlightPressed();
    // Clears the pressed cell's highlight and forgets the press; answers the path it was on.
    std::optional<IndexPath> endPress();

    ListKind kind_;
    ReusePool cells_;
    std::vector<long> counts_;
    bool countsLoaded_ = false;
    bool layoutValid_ = false;
    std::vector<ListSectionFrames> sections_;
    std::map<IndexPath, Size> measured_;
    std::map<IndexPath, std::shared_ptr<Cell>> visible_;
    std::set<IndexPath> selected_;
    bool allowsMultipleSelection_ = false;
    BatchUpdate* batch_ = nullptr;
    bool updatingVisible_ = false;
    // The cell under the finger that went down on it, whether it shows its highlight yet, and
    // the timer that shows it after the content-touch delay.
    std::optional<IndexPath> pressed_;
    bool pressHighlighted_ = false;
    std::optional<std::uint64_t> highlightTimer_;
};

} // namespace sys::ui
