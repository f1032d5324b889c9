// Stands for the platform's collection view with a flow layout: cells and supplementary views
// dequeued from reuse pools, only the items inside the visible area on screen, cells that size
// themselves, reloads and batch updates checked as the platform checks them, and selection.
#pragma once

#include "system/ui/CollectionViewFlowLayout.hpp"
#include "system/ui/IndexPath.hpp"
#include "system/ui/ListView.hpp"
#include "system/ui/ReusableView.hpp"
#include "system/ui/ReusePool.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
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
    // A finger on an item highlights it only when this answers true; an item that does not
    // highlight is not selected by the finger either.
    virtual bool shouldHighlightItem(CollectionView&, const IndexPath&) { return true; }
    virtual void didHighlightItem(CollectionView&, const IndexPath&) {}
    virtual void didUnhighlightItem(CollectionView&, const IndexPath&) {}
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

extern template class ListView<CollectionViewCell>;

class CollectionView : public ListView<CollectionViewCell> {
public:
    CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout);

    std::shared_ptr<CollectionViewFlowLayout> collectionViewLayout() const { return layout_; }
    CollectionViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDelegate* collectionDelegate() const { return delegate_; }
    // Also the scroll view's delegate.
    void setCollectionDelegate(CollectionViewDelegate* delegate);

    // Registration and dequeuing of headers and footers by kind and reuse identifier; cells
    // register and dequeue as in every list.
    void registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                   std::function<std::shared_ptr<ReusableView>()> factory);
    std::shared_ptr<ReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                   const std::string& identifier,
                                                                   const IndexPath& path);
    template <class T>
    void registerSupplementaryClass(const std::string& kind, const std::string& identifier) {
        registerSupplementaryView(kind, identifier, [] { return make<T>(); });
    }

    long numberOfItems(long section) { return count(section); }

    // A view behind the items that fills the visible area, staying in place while the content
    // scrolls.
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    void layoutSubviews() override;

    void insertItems(const std::vector<IndexPath>& paths) { insertPaths(paths); }
    void deleteItems(const std::vector<IndexPath>& paths) { deletePaths(paths); }
    void reloadItems(const std::vector<IndexPath>& paths) { reloadPaths(paths); }
    void moveItem(IndexPath from, IndexPath to) { movePath(from, to); }

    // Visible items only.
    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& path) const {
        return visibleCell(path);
    }
    std::vector<IndexPath> indexPathsForVisibleItems() const { return visiblePaths(); }
    std::shared_ptr<ReusableView> supplementaryView(const std::string& kind,
                                                    const IndexPath& path) const;
    std::vector<IndexPath> indexPathsForVisibleSupplementaryElements(const std::string& kind) const;
    // The frame of an item in the content, after the layout is up to date.
    std::optional<Rect> frameOfItem(const IndexPath& path) { return itemFrame(path); }

    // Selection.
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    std::vector<IndexPath> indexPathsForSelectedItems() const {
        return {selectedPaths().begin(), selectedPaths().end()};
    }
    // From code: no delegate calls.
    void selectItem(const IndexPath& path) { select(path); }
    void deselectItem(const IndexPath& path) { deselect(path); }
    // What a tap on an item's cell does: asks the delegate, selects, tells the delegate.
    void tapItem(const IndexPath& path);
    void scrollToItem(const IndexPath& path);

private:
    bool hasDataSource() const override { return dataSource_ != nullptr; }
    long askSectionCount() override;
    long askItemCount(long section) override;
    std::shared_ptr<CollectionViewCell> askCell(const IndexPath& path) override;
    ListLayout layoutSections() override;
    bool sizesItself(const IndexPath& path) override;
    Size fittingSize(CollectionViewCell& cell, const Rect& frame) override;
    void cellWillShow(CollectionViewCell& cell, const IndexPath& path) override;
    void cellDidHide(CollectionViewCell& cell, const IndexPath& path) override;
    void showSupplementaryViews(const Rect& area) override;
    void dropSupplementaryViews() override;
    void moveSupplementaryViews(const BatchUpdate& batch) override;
    bool shouldHighlight(const IndexPath& path) override;
    void didHighlight(const IndexPath& path) override;
    void didUnhighlight(const IndexPath& path) override;
    void tapped(const IndexPath& path) override { tapItem(path); }

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    CollectionViewDataSource* dataSource_ = nullptr;
    CollectionViewDelegate* delegate_ = nullptr;
    ReusePool supplementary_;
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<ReusableView>>
        visibleSupplementary_;
    bool allowsSelection_ = true;
    std::shared_ptr<View> backgroundView_;
};

} // namespace sys::ui
