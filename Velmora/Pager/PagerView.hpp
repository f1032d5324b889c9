// The horizontal, page-by-page carousel of the pager screen: pages side by side with a fixed gap,
// neighbouring pages visible beyond the paging frame, every page's content asked for once per
// reload (in index order), and the page the user settles on reported to a delegate.
#pragma once

#include "system/ui/ScrollView.hpp"

#include <memory>
#include <optional>

namespace velmora {

class PagerDataSource {
public:
    virtual ~PagerDataSource() = default;
    virtual long numberOfPages() = 0;
    /// Asked at most once per page and reload; the view is pinned to the page's four edges.
    virtual std::shared_ptr<sys::ui::View> pageView(long index) = 0;
};

class PagerDelegate {
public:
    virtual ~PagerDelegate() = default;
    virtual void pageDidChange(long page) = 0;
};

class PagerView;

/// One page's frame: rounded, shadowed, holding the page's content once it is loaded.
class PagerScrollViewContainerView : public sys::ui::View {
public:
    using View::View;
    void layoutSubviews() override;
    bool contentLoad = false;
};

class PagerScrollView : public sys::ui::ScrollView {
public:
    using ScrollView::ScrollView;
    void layoutSubviews() override;
    /// Every point is inside, so a drag on a neighbouring page beyond the frame moves the pages.
    bool pointInside(sys::ui::Point, const sys::ui::Event*) const override { return true; }

    void reloadPages();
    void layoutPages();
    void loadPage(long index);
    void updateCurrentPage();

    std::weak_ptr<PagerView> pager;
    long previousPage = 0;

protected:
    void contentOffsetDidChange() override { updateCurrentPage(); }
};

class PagerView : public sys::ui::View {
public:
    using View::View;
    void didInit() override;
    void layoutSubviews() override;

    void reloadData() { pageScrollView->reloadPages(); }

    /// The slot width: `customWidth` when set, else the pager's own width.
    double slotWidth() const;
    double pageWidth() const { return slotWidth() - space; }
    /// The width of a page when the pager is `pagerWidth` wide.
    double pageWidthAt(double pagerWidth) const { return customWidth.value_or(pagerWidth) - space; }

    double space = 8;
    std::optional<double> customWidth;
    std::weak_ptr<PagerDataSource> dataSource;
    std::weak_ptr<PagerDelegate> delegate;
    std::shared_ptr<PagerScrollView> pageScrollView;

private:
    void layoutScrollView();
};

} // namespace velmora
