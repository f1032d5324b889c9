/*
 * Places pages in equal slots along a paging scroll view and fills them with views from a data
 * source. PagerView holds the settings and the scroll view, which reaches back to it through a
 * weak pointer. A reload first adds one empty container per page, then lays them out, then puts
 * the content in, so each step relies on the one before. Every offset change is turned into a page
 * index, and a new index is passed to the delegate.
 */
#include "Velmora/Pager/PagerView.hpp"

#include "Velmora/Shared/LayerShadow.hpp"

#include <cmath>
#include <cstdlib>

namespace velmora {

using namespace sys::ui;

void PagerView::didInit() {
    View::didInit();
    pageScrollView = make<PagerScrollView>();
    // Weak, because the pager holds the scroll view strongly and a strong pointer back would keep
    // both alive.
    pageScrollView->pager = weakAs<PagerView>();
    pageScrollView->setShowsHorizontalScrollIndicator(false);
    pageScrollView->setClipsToBounds(false);
    pageScrollView->setPagingEnabled(true);
    addSubview(pageScrollView);
    layoutScrollView();
    pageScrollView->layoutPages();
}

double PagerView::slotWidth() const {
    return customWidth ? *customWidth : frame().size.width;
}

void PagerView::layoutScrollView() {
    const Size size = bounds().size;
    const double width = customWidth ? *customWidth - space : size.width;
    pageScrollView->setFrame(Rect{{0, 0}, {width, size.height}});
}

void PagerView::layoutSubviews() {
    View::layoutSubviews();
    layoutScrollView();
    pageScrollView->layoutPages();
}

void PagerScrollView::layoutSubviews() {
    ScrollView::layoutSubviews();
    layoutPages();
}

void PagerScrollView::reloadPages() {
    auto owner = pager.lock();
    if (!owner) {
        std::abort(); // the pager owns this view: its absence is a programming error
    }
    // Walks over a copy, since removing a subview changes the scroll view's own list.
    for (auto subview : std::vector<std::shared_ptr<View>>(subviews())) {
        subview->removeFromSuperview();
    }
    auto source = owner->dataSource.lock();
    if (!source) {
        return;
    }
    const long count = source->numberOfPages();
    if (count < 0) {
        std::abort(); // a negative page count is the data source's programming error
    }
    // Containers for all pages come first: loadPage finds its container by index and ignores an
    // index that has none.
    for (long i = 0; i < count; ++i) {
        addSubview(make<PagerScrollViewContainerView>());
    }
    // The containers need their frames now, because loadPage sizes the content to its container's
    // bounds.
    layoutPages();
    if (owner->pageWidth() <= 0 || owner->frame().size.width <= 0) {
        return;
    }
    const long pages = source->numberOfPages();
    for (long i = 0; i < pages; ++i) {
        loadPage(i);
    }
}

void PagerScrollView::layoutPages() {
    auto owner = pager.lock();
    if (!owner) {
        return;
    }
    const double height = frame().size.height;
    long i = 0;
    for (const auto& subview : subviews()) {
        const double slot = owner->slotWidth();
        // A subview's position in the list is its page index, and the gap is the end of its slot:
        // with slots of 374 and a space of 8, pages are 366 wide at x 0, 374 and 748.
        subview->setFrame(Rect{{slot * static_cast<double>(i), 0}, {slot - owner->space, height}});
        ++i;
    }
    auto source = owner->dataSource.lock();
    const long count = source ? source->numberOfPages() : 0;
    // Three slots of 300 in a pager 390 wide give 900 - (390 - 300) = 810.
    double width = static_cast<double>(count) * owner->slotWidth();
    if (owner->customWidth && *owner->customWidth > 0) {
        width -= owner->frame().size.width - *owner->customWidth;
    }
    // Setting the size asks for a layout pass, which lays the pages out again: only a change
    // may do that.
    if (contentSize() != Size{width, height}) {
        setContentSize(Size{width, height});
    }
}

void PagerScrollView::loadPage(long index) {
    auto owner = pager.lock();
    auto source = owner ? owner->dataSource.lock() : nullptr;
    if (!source || index < 0 || index >= static_cast<long>(subviews().size())) {
        return;
    }
    auto container = std::dynamic_pointer_cast<PagerScrollViewContainerView>(subviews()[index]);
    // contentLoad keeps a second call for the same page from asking the source again and stacking
    // a second view in the container.
    if (!container || container->contentLoad || index >= source->numberOfPages()) {
        return;
    }
    auto content = source->pageView(index);
    content->setTranslatesAutoresizingMaskIntoConstraints(true);
    content->setFrame(container->bounds());
    content->setAutoresizingMask(flexibleWidth | flexibleHeight);
    container->addSubview(content);
    container->contentLoad = true;
}

void PagerScrollView::updateCurrentPage() {
    auto owner = pager.lock();
    if (!owner) {
        return;
    }
    const double slot = owner->slotWidth();
    // A pager without width has no pages to tell apart; dividing by it would make no page.
    if (!(slot > 0)) {
        return;
    }
    // Rounds to the nearest slot: with slots of 374, offset 186 is still page 0 and offset 187 is
    // page 1. Offsets that round to the page already reported stop at the next check, so a drag
    // tells the delegate once per page crossed.
    const long page = std::lround(contentOffset().x / slot);
    if (page == previousPage) {
        return;
    }
    previousPage = page;
    // Does nothing when the next page is loaded or past the end.
    loadPage(page + 1);
    if (auto listener = owner->delegate.lock()) {
        listener->pageDidChange(page);
    }
}

void PagerScrollViewContainerView::layoutSubviews() {
    View::layoutSubviews();
    layer()->setCornerRadius(12);
    applyShadow(*layer(), Color::black(), 0.12, 0, 5, 10, 0);
    for (const auto& subview : subviews()) {
        subview->setFrame(bounds());
    }
}

} // namespace velmora
