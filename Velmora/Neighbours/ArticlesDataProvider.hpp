// What the pager's articles block uses of the articles subsystem: the article and the request
// for unread articles, whose live form asks the app's articles client.
#pragma once

#include "Velmora/Articles/Article.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmora {

using Article = articles::Article;

struct ArticlesDataProvider {
    using Completion = std::function<void(std::optional<std::vector<Article>>)>;
    /// Up to `limit` unread articles; no list when the request failed. The completion may run
    /// on any thread.
    std::function<void(std::int64_t limit, Completion)> loadUnreadArticles;

    static ArticlesDataProvider live();
};

} // namespace velmora
