// Stands for the platform's collection view with a flow layout: cells and supplementary views
// dequeued from reuse pools, only the items inside the visible area on screen, cells that size
// themselves, reloads and batch updates checked as the platform checks them, and selection.
#pragma once

#include "system/ui/BatchUpdate.hpp"
#include "system/ui/CollectionViewFlowLayout.hpp"
#include "system/ui/IndexPath.hpp"
#include "system/ui/ReusableView.hpp"
#include "system/ui/ReusePool.hpp"
#include "system/ui/ScrollView.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sys::ui {

class CollectionView;

inline constexpr const char* elementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* elementKindSectionFooter = "UICollectionElementKindSectionFooter";

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual long numberOfSections(CollectionView&) { return 1; }
    virtual long numberOfItems(CollectionView&, long section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, const IndexPath&) = 0;
    // Asked for each header and footer with a size; the default is a programming error.
    virtual std::shared_ptr<ReusableView>
    supplementaryView(CollectionView&, const std::string& kind, const IndexPath&);
};

// The delegate of the list and of its scrolling, and the flow layout's per-item questions.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldSelectItem(CollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItem(CollectionView&, const IndexPath&) {}
    virtual void didDeselectItem(CollectionView&, const IndexPath&) {}
    virtual void willDisplay(CollectionView&, CollectionViewCell&, const IndexPath&) {}
    virtual void didEndDisplaying(CollectionView&, CollectionViewCell&, const IndexPath&) {}
    virtual std::optional<Size> sizeForItem(CollectionView&, const IndexPath&) { return {}; }
    virtual std::optional<EdgeInsets> insetForSection(CollectionView&, long) { return {}; }
    virtual std::optional<double> minimumLineSpacing(CollectionView&, long) { return {}; }
    virtual std::optional<double> minimumInteritemSpacing(CollectionView&, long) { return {}; }
    virtual std::optional<Size> referenceSizeForHeader(CollectionView&, long) { return {}; }
    virtual std::optional<Size> referenceSizeForFooter(CollectionView&, long) { return {}; }
};

class CollectionView : public ScrollView {
public:
    CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout);

    std::shared_ptr<CollectionViewFlowLayout> collectionViewLayout() const { return layout_; }
    CollectionViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDelegate* collectionDelegate() const { return delegate_; }
    // Also the scroll view's delegate.
    void setCollectionDelegate(CollectionViewDelegate* delegate);

    // Registration and dequeuing by reuse identifier. Dequeuing an identifier nobody
    // registered is a programming error, as on the platform.
    void registerCell(const std::string& identifier,
                      std::function<std::shared_ptr<CollectionViewCell>()> factory);
    void registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                   std::function<std::shared_ptr<ReusableView>()> factory);
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier,
                                                            const IndexPath& path);
    std::shared_ptr<ReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                   const std::string& identifier,
                                                                   const IndexPath& path);
    template <class T>
    void registerCellClass(const std::string& identifier) {
        registerCell(identifier, [] { return make<T>(); });
    }
    template <class T>
    void registerSupplementaryClass(const std::string& kind, const std::string& identifier) {
        registerSupplementaryView(kind, identifier, [] { return make<T>(); });
    }
    const ReusePool& cellPool() const { return cells_; }

    // Counts as the view last learned them from its data source.
    long numberOfSections();
    long numberOfItems(long section);

    // Forgets every cell and asks the data source again at the next layout.
    void reloadData();
    void performBatchUpdates(const std::function<void()>& updates,
                             std::function<void(bool)> completion = {});
    void insertSections(const std::vector<long>& sections);
    void deleteSections(const std::vector<long>& sections);
    void insertItems(const std::vector<IndexPath>& paths);
    void deleteItems(const std::vector<IndexPath>& paths);
    void reloadItems(const std::vector<IndexPath>& paths);
    void moveItem(IndexPath from, IndexPath to);

    // Visible items only.
    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& path) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPath(const CollectionViewCell& cell) const;
    std::shared_ptr<ReusableView> supplementaryView(const std::string& kind,
                                                    const IndexPath& path) const;
    std::vector<IndexPath> indexPathsForVisibleSupplementaryElements(const std::string& kind) const;
    // The frame of an item in the content, after the layout is up to date.
    std::optional<Rect> frameOfItem(const IndexPath& path);

    // Selection.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    // From code: no delegate calls.
    void selectItem(const IndexPath& path);
    void deselectItem(const IndexPath& path);
    // What a tap on an item's cell does: asks the delegate, selects, tells the delegate.
    void tapItem(const IndexPath& path);
    void scrollToItem(const IndexPath& path);

    void layoutSubviews() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    void contentOffsetDidChange() override;

private:
    void loadCountsIfNeeded();
    void prepareLayout();
    void updateVisibleViews();
    void applyBatch(const BatchUpdate& batch);
    void runSingle(const std::function<void(BatchUpdate&)>& change);
    void recycle(const IndexPath& path);

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    CollectionViewDataSource* dataSource_ = nullptr;
    CollectionViewDelegate* delegate_ = nullptr;
    ReusePool cells_;
    ReusePool supplementary_;
    std::vector<long> counts_;
    bool countsLoaded_ = false;
    bool layoutValid_ = false;
    CollectionViewFlowLayout::Result frames_;
    std::map<IndexPath, Size> measured_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<ReusableView>>
        visibleSupplementary_;
    std::set<IndexPath> selected_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    BatchUpdate* batch_ = nullptr;
    bool updatingVisible_ = false;
};

} // namespace sys::ui
