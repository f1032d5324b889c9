/*
 * Wraps the localized notice in a list header, inset at the sides and with a gap below it.
 */
#include "Velmora/Articles/Views/ArticlesListHeaderView.hpp"

#include "system/bundle/Bundle.hpp"

#include <algorithm>

namespace velmora::articles {

void ArticlesListHeaderView::didInit() {
    ReusableView::didInit();
    notificationView = sys::ui::make<ArticleNotificationView>(
        sys::Bundle::main().localizedString("articles.notification.englishOnly"));
    addSubview(notificationView);
}

void ArticlesListHeaderView::layoutSubviews() {
    ReusableView::layoutSubviews();
    const auto size = bounds().size;
    // At the 52 reported by `sizeThatFits`, the notice gets 40. `sideInset` is read here, so a new
    // value shows after the next layout pass.
    notificationView->setFrame(
        {{sideInset, 0},
         {std::max(0.0, size.width - 2 * sideInset), std::max(0.0, size.height - bottomInset)}});
}

} // namespace velmora::articles
