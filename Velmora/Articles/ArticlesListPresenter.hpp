// The education tab's list of articles and its paging through the articles service: ten at a
// time, from the first page again on pull to refresh.
#pragma once

#include "Velmora/Articles/ArticlesDataProvider.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::articles {

/// The list screen as the presenter sees it; every call comes on the main loop.
class ArticlesListPresenterView {
public:
    virtual ~ArticlesListPresenterView() = default;
    /// A page request failed.
    virtual void showLoadingError() = 0;
    /// `articles` changed.
    virtual void reloadArticles() = 0;
    /// A pull-to-refresh request failed.
    virtual void showRefreshError() = 0;
};

class ArticlesListPresenter : public std::enable_shared_from_this<ArticlesListPresenter> {
public:
    /// What one page request ends with: (articles, total, error) of the data provider.
    struct PageResult {
        std::vector<Article> articles;
        std::int64_t total = 0;
        std::optional<ArticlesDataProvider::Errors> error;
    };
    /// Asks for the page at an offset; the completion may run on any thread.
    using PageLoader =
        std::function<void(std::int64_t offset, ArticlesDataProvider::PageCompletion)>;

    explicit ArticlesListPresenter(std::shared_ptr<ArticlesDataProvider> dataProvider,
                                   sys::Executor& mainQueue = sys::mainLoop());
    ArticlesListPresenter(PageLoader loadPage, sys::Executor& mainQueue);

    std::weak_ptr<ArticlesListPresenterView> view;

    const std::vector<Article>& articles() const { return articles_; }
    std::int64_t total() const { return total_; }
    bool isLoadingNextPage() const { return isLoadingNextPage_; }
    /// Everything the server has is loaded.
    bool isComplete() const { return static_cast<std::int64_t>(articles_.size()) >= total_; }

    /// Asks for the page after the loaded articles, unless a request is under way or all are
    /// loaded.
    void loadNextPage();
    /// Asks for the first page again; the list is replaced when it arrives. A refresh
    /// supersedes the requests under way: their replies are dropped when they arrive.
    void refresh();

private:
    enum class Kind { nextPage, firstPage };
    void request(Kind kind, std::int64_t offset);
    void handle(Kind kind, std::uint64_t number, PageResult result);

    PageLoader loadPage_;
    sys::Executor& mainQueue_;
    std::vector<Article> articles_;
    // The server's total of the last page; 1 at first so that the first page is asked for.
    std::int64_t total_ = 1;
    bool isLoadingNextPage_ = false;
    // The number of the latest request: only its reply is applied.
    std::uint64_t latestRequest_ = 0;
};

} // namespace velmora::articles
