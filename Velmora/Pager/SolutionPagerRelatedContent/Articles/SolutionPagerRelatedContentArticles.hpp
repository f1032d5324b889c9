// The related-articles block under the solution pages: a title and a pager of unread articles
// from the app's articles service. It shimmers while it asks, shows a failure card with a retry
// button when the request fails, and asks its host to hide it when there is nothing unread.
#pragma once

#include "Velmora/Neighbours/ArticlesDataProvider.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Articles/ArticlesSolutionsView.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/RelatedContentBlock.hpp"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace velmora {

class SolutionPagerRelatedContentArticles
    : public RelatedContentBlock<Article, ArticlesSolutionsView> {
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

    std::function<void(Action)> eventHandler;

private:
    std::shared_ptr<ArticlesSolutionsView> makeCard() override {
        return sys::ui::make<ArticlesSolutionsView>(true);
    }
    void fill(ArticlesSolutionsView& page, const Article& article) override;
    /// A page without an article: its retry button loads again.
    void leaveUnfilled(ArticlesSolutionsView& page) override;
    void showPlaceholder(ArticlesSolutionsView& page) override { showSkeleton(*page.contentView); }
    /// Loads the block again while it exists.
    std::function<void()> loadAgain();

    ArticlesDataProvider provider_;
    std::function<std::int64_t()> maximumCount_;
};

} // namespace velmora
