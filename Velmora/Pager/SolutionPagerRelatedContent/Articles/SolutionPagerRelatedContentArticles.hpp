// The related-articles block under the solution pages: a title and a pager of unread articles
// from the app's articles service. It shimmers while it asks, shows a failure card with a retry
// button when the request fails, and asks its host to hide it when there is nothing unread.
#pragma once

#include "Velmora/Neighbours/ArticlesDataProvider.hpp"
#include "Velmora/Pager/PagerView.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Articles/ArticlesSolutionsView.hpp"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace velmora {

class SolutionPagerRelatedContentArticles : public sys::ui::View,
                                            public PagerDataSource,
                                            public PagerDelegate {
public:
    struct Open {
        Article article;
    };
    struct Hide {};
    using Action = std::variant<Open, Hide>;

    explicit SolutionPagerRelatedContentArticles(
        ArticlesDataProvider provider = ArticlesDataProvider::live(),
        std::function<std::int64_t()> maximumCount = {});
    void didInit() override;

    void startLoading();
    void show(std::optional<std::vector<Article>> articles);

    long numberOfPages() override;
    std::shared_ptr<sys::ui::View> pageView(long index) override;
    void pageDidChange(long) override {}

    std::function<void(Action)> eventHandler;
    std::vector<Article> items;
    std::vector<std::shared_ptr<ArticlesSolutionsView>> pages;
    std::shared_ptr<PagerView> pageScrollView;
    std::shared_ptr<sys::ui::Label> titleLabel;
    bool fromHistory = false;

private:
    ArticlesDataProvider provider_;
    std::function<std::int64_t()> maximumCount_;
};

} // namespace velmora
