/*
 * Narrows the articles client to the single request the pager needs.
 */
#include "Velmora/Neighbours/ArticlesDataProvider.hpp"

#include "Velmora/Articles/ArticlesDataProvider.hpp"

namespace velmora {

ArticlesDataProvider ArticlesDataProvider::live() {
    // The function object owns the client through this capture, so the client lives as long as
    // some copy of the provider does.
    return ArticlesDataProvider{[client = articles::ArticlesDataProvider::live()](
                                    std::int64_t limit, Completion completion) {
        client->loadUnreadArticles(limit,
                                   [completion = std::move(completion)](
                                       std::optional<std::vector<Article>> unread,
                                       std::optional<articles::ArticlesDataProvider::Errors>) {
                                       // The error is dropped here: a caller learns that the
                                       // request failed from the missing list, not why.
                                       completion(std::move(unread));
                                   });
    }};
}

} // namespace velmora
