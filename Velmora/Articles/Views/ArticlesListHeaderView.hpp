// The header above the cards: the English-only notice.
#pragma once

#include "Velmora/Articles/Views/ArticleNotificationView.hpp"
#include "system/ui/ReusableView.hpp"

namespace velmora::articles {

class ArticlesListHeaderView : public sys::ui::ReusableView {
public:
    static constexpr double noticeHeight = 40;
    static constexpr double bottomInset = 12;

    void didInit() override;
    void layoutSubviews() override;
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override {
        return {size.width, noticeHeight + bottomInset};
    }

    std::shared_ptr<ArticleNotificationView> notificationView;
    /// The notice keeps this far from the left and right edges, as the cards below it do.
    double sideInset = 0;
};

} // namespace velmora::articles
