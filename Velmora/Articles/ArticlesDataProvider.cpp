/*
 * Sends three kinds of request to the articles service over one session and turns the replies into
 * typed values or a failure. Each request takes its address from requestURL, gets its reply on the
 * callback queue and reads the body through decodedReply. A first page stores its first article's
 * id in user defaults and the count request sends that id later, so the badge depends on an
 * earlier page load. A failed count schedules itself again, while the page and unread requests
 * report a failed reply to their caller.
 */
#include "Velmora/Articles/ArticlesDataProvider.hpp"

#include "Velmora/App/AppBuildSettings.hpp"
#include "Velmora/Articles/Articles.hpp"
#include "Velmora/ReplyBody.hpp"
#include "Velmora/ServiceReplyLimit.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/runtime/Timer.hpp"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace velmora::articles {

namespace {

constexpr std::chrono::seconds requestTimeout{60};

// The reply's body as T, made from its decoder and `arguments`, when a reply came (a transport
// error is none).
template <class T, class... Arguments>
std::optional<T> decodedReply(const sys::net::DataTaskResult& result, Arguments... arguments) {
    const auto* response = std::get_if<sys::net::HttpResponse>(&result);
    if (!response) {
        return std::nullopt;
    }
    // The extra arguments follow the decoder into T's constructor, such as the page size that
    // loadArticles passes.
    return readBody(*response, [&](const sys::Decoder& body) { return T(body, arguments...); });
}

// std::from_chars takes a leading "-" but not a "+", so one "+" is removed by hand. The second
// test stops "+-7" from passing as -7. "+7" gives 7 and "-7" gives -7.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be used up: "12a" stops at the "a" and gives nothing, as does a number
    // too large for 64 bits.
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// The session reads environment_, not the moved-from parameter. This works because environment_ is
// declared before session_ in the class and is therefore initialised first. The callback queue is
// dereferenced here, so it must not be null.
ArticlesDataProvider::ArticlesDataProvider(Environment environment, std::string version)
    : environment_(std::move(environment))
    , version_(std::move(version))
    , session_(std::make_unique<sys::net::UrlSession>(serviceSessionConfiguration(),
                                                      *environment_.callbackQueue)) {}

// The base URL is copied into the new client, so Articles::setServiceBaseURL has to run before
// this call to have an effect on it.
std::shared_ptr<ArticlesDataProvider> ArticlesDataProvider::live() {
    return std::make_shared<ArticlesDataProvider>(Environment{Articles::serviceBaseURL().value_or(
                                                      AppBuildSettings::defaultArticlesBaseURL())},
                                                  appBuildVersion());
}

std::string ArticlesDataProvider::appBuildVersion() {
    return sys::Bundle::main().infoString("CFBundleVersion").value_or("");
}

std::string ArticlesDataProvider::defaultLastArticleIdKey() {
    return sys::Bundle::main().bundleIdentifier().value_or("") + ".lastArticleId";
}

std::optional<sys::URL>
ArticlesDataProvider::requestURL(std::string_view path,
                                 const std::vector<sys::URLQueryItem>& items) const {
    // one "/" between the base URL and the path, whether the path starts with one or not
    while (path.starts_with('/')) {
        path.remove_prefix(1);
    }
    sys::URLComponents components(environment_.baseURL.appendingPathComponent(path));
    components.setQueryItems(items);
    return components.url();
}

std::int64_t ArticlesDataProvider::lastArticleId() const {
    const auto value = environment_.defaults.object(environment_.lastArticleIdKey);
    // A value that does not read as an integer gives 0, the same as no value, and
    // loadNewArticlesCount then sends nothing.
    return value ? value->as<std::int64_t>().value_or(0) : 0;
}

void ArticlesDataProvider::loadArticles(std::int64_t offset, PageCompletion completion) {
    const auto url = requestURL("api/articles", {{"version", version_},
                                                 {"offset", std::to_string(offset)},
                                                 {"limit", std::to_string(countOnPage)}});
    if (!url) {
        // This completion runs on the caller's thread before loadArticles returns, unlike the ones
        // below, which run on the callback queue.
        completion({}, 0, Errors::loadDataFail);
        return;
    }
    // The handler captures the defaults and the key instead of the provider, so storing the id
    // does not need the provider to be alive.
    session_->dataTask(
        sys::net::UrlRequest(*url, sys::net::CachePolicy::useProtocolCachePolicy, requestTimeout),
        [defaults = environment_.defaults, key = environment_.lastArticleIdKey, offset,
         completion = std::move(completion)](sys::net::DataTaskResult result) mutable {
            auto page = decodedReply<ArticlesResponse>(result, std::size_t{countOnPage});
            if (!page) {
                completion({}, 0, Errors::loadDataFail);
                return;
            }
            // Pages at offset 10 or 20 leave the stored id alone, because their first article is
            // not the first of the list. The id must be read here, before the items are moved into
            // the completion.
            if (offset == 0) {
                if (page->items.empty()) {
                    defaults.removeObject(key);
                } else {
                    defaults.set(sys::PropertyListValue(page->items.front().id), key);
                }
            }
            completion(std::move(page->items), page->total, std::nullopt);
        });
}

void ArticlesDataProvider::loadNewArticlesCount() {
    const auto lastId = lastArticleId();
    if (lastId < 1) {
        return;
    }
    const auto url = requestURL("api/articles/new", {{"id", std::to_string(lastId)}});
    if (!url) {
        return;
    }
    // The strong reference keeps the provider, and the session it owns, alive until the reply has
    // been handled.
    session_->dataTask(
        sys::net::UrlRequest(*url, sys::net::CachePolicy::useProtocolCachePolicy, requestTimeout),
        [self = shared_from_this()](sys::net::DataTaskResult result) {
            const auto reply = decodedReply<NewArticlesCountResponse>(result);
            if (!reply) {
                self->scheduleCountRetry();
                return;
            }
            // Zero is a valid answer: it posts nothing and, unlike a failed reply, is not asked
            // again.
            if (reply->articlesNewCount < 1) {
                return;
            }
            // The reply arrives on the callback queue, so the notification is handed over to the
            // main queue for its observers.
            self->environment_.mainQueue->post([center = self->environment_.notificationCenter] {
                center->post(showEducationBadge);
            });
        });
}

// The retry goes through loadNewArticlesCount and so reads the stored id again. A first page
// loaded in the meantime changes the id that is sent, or ends the retries if it was empty and
// removed the id.
void ArticlesDataProvider::scheduleCountRetry() {
    environment_.scheduleRetry(countRetryDelay,
                               [self = shared_from_this()] { self->loadNewArticlesCount(); });
}

void ArticlesDataProvider::scheduleOnGlobalQueue(std::chrono::seconds delay,
                                                 std::function<void()> job) {
    sys::Timer::once(delay, sys::globalQueue(), std::move(job));
}

std::string ArticlesDataProvider::unreadRequestBody(const std::vector<std::string>& viewedIds) {
    auto ids = nlohmann::json::array();
    for (const auto& text : viewedIds) {
        // Texts that are not integers are skipped: "12", "abc", "+7" give {"ids":[12,7]}. With no
        // usable text the array is empty but still sent.
        if (const auto id = decimalInteger(text)) {
            ids.push_back(*id);
        }
    }
    return nlohmann::json{{"ids", std::move(ids)}}.dump();
}

void ArticlesDataProvider::loadUnreadArticles(std::int64_t limit, UnreadCompletion completion) {
    const auto url = requestURL("/api/articles/unread", {{"limit", std::to_string(limit)}});
    if (!url) {
        completion(std::nullopt, std::nullopt);
        return;
    }
    sys::net::UrlRequest request(*url, sys::net::CachePolicy::useProtocolCachePolicy,
                                 requestTimeout);
    request.httpMethod = "POST";
    // The viewed ids are read now, on the caller's thread, so an article opened after this point
    // is not in the request.
    request.httpBody = sys::dataFromString(unreadRequestBody(environment_.viewedIds()));
    session_->dataTask(std::move(request), [limit, completion = std::move(completion)](
                                               sys::net::DataTaskResult result) {
        // A negative limit is raised to 0 before the cast, since -1 as a std::size_t would become
        // a huge maximum. The query above still carries the limit as given.
        auto reply = decodedReply<ArticlesUnreadResponse>(
            result, static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
        if (!reply) {
            completion(std::nullopt, Errors::loadDataFail);
            return;
        }
        completion(std::move(reply->unread), std::nullopt);
    });
}

} // namespace velmora::articles
