/*
 * Asks a loader for pages of articles, brings the replies to the main queue and applies only the
 * reply to the latest request. loadNextPage and refresh both go through request, which numbers the
 * call, and handle checks that number before it changes any state. These fields have no lock, so
 * the public calls belong on the main queue too.
 */
#include "Velmora/Articles/ArticlesListPresenter.hpp"

namespace velmora::articles {

ArticlesListPresenter::ArticlesListPresenter(std::shared_ptr<ArticlesDataProvider> dataProvider,
                                             sys::Executor& mainQueue)
    : ArticlesListPresenter(
          [dataProvider = std::move(dataProvider)](
              std::int64_t offset, ArticlesDataProvider::PageCompletion completion) {
              dataProvider->loadArticles(offset, std::move(completion));
          },
          mainQueue) {}

ArticlesListPresenter::ArticlesListPresenter(PageLoader loadPage, sys::Executor& mainQueue)
    : loadPage_(std::move(loadPage))
    , mainQueue_(mainQueue) {}

void ArticlesListPresenter::loadNextPage() {
    if (isLoadingNextPage_ || isComplete()) {
        return;
    }
    // With 10 articles held and a total of 23, this asks for offset 10.
    request(Kind::nextPage, static_cast<std::int64_t>(articles_.size()));
}

void ArticlesListPresenter::refresh() {
    request(Kind::firstPage, 0);
}

void ArticlesListPresenter::request(Kind kind, std::int64_t offset) {
    isLoadingNextPage_ = true;
    const auto number = ++latestRequest_;
    // The reply holds the presenter weakly and is dropped once the presenter is gone. The queue is
    // held by reference, so it must outlive the requests.
    loadPage_(offset, [weakSelf = weak_from_this(), &mainQueue = mainQueue_, kind,
                       number](std::vector<Article> articles, std::int64_t total,
                               std::optional<ArticlesDataProvider::Errors> error) mutable {
        mainQueue.post([weakSelf, kind, number,
                        result = PageResult{std::move(articles), total, error}]() mutable {
            if (auto self = weakSelf.lock()) {
                self->handle(kind, number, std::move(result));
            }
        });
    });
}

void ArticlesListPresenter::handle(Kind kind, std::uint64_t number, PageResult result) {
    // If refresh starts request 2 while request 1 runs, reply 1 ends here and the loading flag
    // stays set for request 2.
    if (number != latestRequest_) {
        return; // a later request supersedes this one
    }
    isLoadingNextPage_ = false;
    const auto screen = view.lock();
    // An error keeps the articles and the total, so the same page can be asked for again.
    if (result.error) {
        if (screen) {
            kind == Kind::nextPage ? screen->showLoadingError() : screen->showRefreshError();
        }
        return;
    }
    total_ = result.total;
    if (kind == Kind::nextPage) {
        articles_.insert(articles_.end(), std::make_move_iterator(result.articles.begin()),
                         std::make_move_iterator(result.articles.end()));
    } else {
        articles_ = std::move(result.articles);
    }
    if (screen) {
        screen->reloadArticles();
    }
}

} // namespace velmora::articles
