// The client of the articles service on the app's own server: pages of the list, the count of
// articles new since the last first page, and the articles not yet viewed on this device.
// One instance per education tab, shared by the list presenter and the coordinator.
#pragma once

#include "Velmora/Articles/Article.hpp"
#include "Velmora/Articles/ArticlesViewed.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/foundation/URL.hpp"
#include "system/foundation/URLComponents.hpp"
#include "system/net/UrlSession.hpp"
#include "system/runtime/Executor.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::articles {

class ArticlesDataProvider : public std::enable_shared_from_this<ArticlesDataProvider> {
public:
    enum class Errors { loadDataFail };

    /// The name of the notification posted when the server counts new articles.
    static constexpr const char* showEducationBadge = "showEducationBadge";
    /// A failed count is asked again after this delay, for as long as the answer fails; the
    /// scheduled call keeps the client alive.
    static constexpr std::chrono::seconds countRetryDelay{5};

    struct Environment {
        /// The articles service's base URL; the request paths are appended to it.
        sys::URL baseURL;
        sys::UserDefaults defaults = sys::UserDefaults::standard();
        /// The key of `lastArticleId`: the bundle identifier, a full stop and "lastArticleId".
        std::string lastArticleIdKey = defaultLastArticleIdKey();
        /// Where the request completions run.
        sys::Executor* callbackQueue = &sys::globalQueue();
        /// Runs a retry of the count after the delay: a one-shot timer of the main loop's
        /// clock whose job runs on the global queue.
        std::function<void(std::chrono::seconds, std::function<void()>)> scheduleRetry =
            scheduleOnGlobalQueue;
        /// Where the badge notification is posted from.
        sys::Executor* mainQueue = &sys::mainLoop();
        sys::NotificationCenter* notificationCenter = &sys::NotificationCenter::defaultCenter();
        /// The id texts of the viewed-article records (`ArticlesViewed::viewedIds()`).
        std::function<std::vector<std::string>()> viewedIds = [] {
            return ArticlesViewed::viewedIds();
        };
    };

    using PageCompletion =
        std::function<void(std::vector<Article>, std::int64_t total, std::optional<Errors>)>;
    using UnreadCompletion =
        std::function<void(std::optional<std::vector<Article>>, std::optional<Errors>)>;

    static constexpr std::int64_t countOnPage = 10;

    /// Keep it in a shared pointer: a scheduled retry of the count holds it.
    ArticlesDataProvider(Environment environment, std::string version);

    /// The app's client: the service base URL of `Articles::serviceBaseURL()` (the build's
    /// default while none is set) and the bundle's build version.
    static std::shared_ptr<ArticlesDataProvider> live();

    /// The main bundle's "CFBundleVersion", or empty text.
    static std::string appBuildVersion();
    static std::string defaultLastArticleIdKey();
    static void scheduleOnGlobalQueue(std::chrono::seconds delay, std::function<void()> job);

    const std::string& version() const { return version_; }

    /// The page at `offset` (the number of articles already held); a first page (offset 0)
    /// moves `lastArticleId` to its first article, or removes it when the page is empty.
    void loadArticles(std::int64_t offset, PageCompletion completion);
    /// Asks how many articles are newer than `lastArticleId` and posts `showEducationBadge` on
    /// the main loop when there are any. Skipped before the first first page; a failed answer
    /// is asked again later (see `firstRetryDelay`).
    void loadNewArticlesCount();
    /// Up to `limit` articles without a viewed record on this device.
    void loadUnreadArticles(std::int64_t limit, UnreadCompletion completion);

    /// The body of the unread request: {"ids":[...]} with every record id that reads as a
    /// decimal integer, in record order.
    static std::string unreadRequestBody(const std::vector<std::string>& viewedIds);
    /// The last article id stored by a first page; 0 when none is stored.
    std::int64_t lastArticleId() const;

private:
    std::optional<sys::URL> requestURL(std::string_view path,
                                       const std::vector<sys::URLQueryItem>& items) const;
    void scheduleCountRetry();

    Environment environment_;
    std::string version_;
    std::unique_ptr<sys::net::UrlSession> session_;
};

} // namespace velmora::articles
