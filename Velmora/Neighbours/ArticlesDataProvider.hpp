// What the pager's articles block uses of the articles subsystem: the article record and the
// request for unread articles. Until that subsystem's client is built, the live request answers
// "no list" (the block shows its failure card); the articles subsystem replaces `live`.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct Article {
    std::int64_t id = 0;
    std::string title;
    std::string text;
    bool isNew = true;
};

struct ArticlesDataProvider {
    using Completion = std::function<void(std::optional<std::vector<Article>>)>;
    /// Up to `limit` unread articles; no list when the request failed. The completion may run
    /// on any thread.
    std::function<void(std::int64_t limit, Completion)> loadUnreadArticles;

    static ArticlesDataProvider live();
};

} // namespace velmora
