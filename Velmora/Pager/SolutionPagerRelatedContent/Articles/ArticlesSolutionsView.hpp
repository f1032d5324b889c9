// One page of the related-articles block: an article card (title, text, "new" badge) that
// reports taps, with a failure card over it and a retry button that reports reloads.
#pragma once

#include "Velmora/Neighbours/ArticlesDataProvider.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/RelatedContentLooks.hpp"
#include "system/ui/Label.hpp"

#include <functional>
#include <memory>

namespace velmora {

class ArticlesSolutionsView : public sys::ui::View {
public:
    enum class Action { tapped, reload };

    explicit ArticlesSolutionsView(bool tappable)
        : tappable_(tappable) {}
    void didInit() override;
    /// The title and the text wrap at the card's width less its insets.
    void layoutSubviews() override;

    void configure(const Article& article);
    void tapped();
    void reload();
    /// From now on the page's reload runs `retry` and then hides the failure card; taps are
    /// ignored.
    void retryWith(std::function<void()> retry);
    /// The failure card, made hidden with the page.
    std::shared_ptr<RelatedContentErrorView> errorView() const { return errorView_; }

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::View> contentView;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Label> textLabel;
    std::shared_ptr<sys::ui::Label> newView;

private:
    bool tappable_;
    std::shared_ptr<RelatedContentErrorView> errorView_;
};

/// Shows the page's failure card, whose retry button runs `retry` and then hides the card.
void showRetryPanel(ArticlesSolutionsView& page, std::function<void()> retry);

} // namespace velmora
