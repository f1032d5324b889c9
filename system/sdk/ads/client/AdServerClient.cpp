/*
 * Talks to the ad server over HTTP and turns each answer into one completion on the main loop. A
 * load takes two requests in a row, first the ad reply and then its creative, with parsing and
 * decoding done on the pool; a bid or a start takes one. These calls raise a shared counter on
 * entry, and each way out goes through one helper that posts the completion and lowers the counter
 * again. Impressions and clicks bypass the counter, because nobody waits for their answer.
 */
#include "system/sdk/ads/client/AdServerClient.hpp"

#include "system/foundation/PercentEncoding.hpp"
#include "system/net/UrlSession.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/sdk/ads/client/AdReplies.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <atomic>
#include <cstdlib>

namespace sys::sdk::ads {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// Builds the request's address, or nothing when no server is set, which callers take as being
// offline. The first item follows a '?' and later ones a '&', so slot "a" and type 1 give
// "/v1/bid?slot=a&type=1". Names and values are both percent-encoded, so that a '&' or '=' inside
// a keyword cannot split the query.
std::optional<URL> serverURL(const std::string& path, const Items& items) {
    const auto base = AdServerClient::baseURL();
    if (!base) {
        return std::nullopt;
    }
    std::string text = *base + path;
    char separator = '?';
    for (const auto& [name, value] : items) {
        text += separator +
                addingPercentEncoding(name, URLCharacterSet::urlQueryItemStrictAllowed) + "=" +
                addingPercentEncoding(value, URLCharacterSet::urlQueryItemStrictAllowed);
        separator = '&';
    }
    return URL::fromString(text);
}

// Raised and lowered from different threads, the caller's and the pool's, hence atomic.
std::atomic<std::size_t> answersOnTheirWay{0};

// A call that answers through `deliver` exactly once.
void answerAwaited() {
    answersOnTheirWay.fetch_add(1);
}

// A call's answer: every completion runs on the main loop, as the real SDKs deliver theirs.
void deliver(std::function<void()> job) {
    // The job is posted before the count drops. The other way round, a waiter could see zero
    // pending answers while the last one was not yet in the loop's queue.
    mainLoop().post(std::move(job));
    answersOnTheirWay.fetch_sub(1);
}

// The body of a 200 answer; nothing for any other result.
std::optional<std::string_view> okBody(const net::DataTaskResult& result) {
    // The returned view points into the result's own body, so it must not be used after the result
    // is gone; the callers read it inside the same handler.
    const auto* response = std::get_if<net::HttpResponse>(&result);
    if (!response || response->statusCode != 200) {
        return std::nullopt;
    }
    return std::string_view(reinterpret_cast<const char*>(response->body.data()),
                            response->body.size());
}

// The creative's address resolved against the server's URL; nothing when it leaves the server.
std::optional<URL> creativeURL(const std::string& address) {
    const auto base = AdServerClient::baseURL();
    // The slash makes the base a directory, so a relative address such as "img/a.png" resolves
    // below the whole base path instead of replacing its last segment.
    const auto server = base ? URL::fromString(*base + "/") : std::nullopt;
    auto url = server ? server->resolving(address) : std::nullopt;
    // An absolute address is accepted too, as long as it is a web URL of the server's own origin.
    if (!url || !url->isWebURL() || !url->hasSameOrigin(*server)) {
        return std::nullopt;
    }
    return url;
}

// Meant for results other than a 200: an HTTP answer passes on its status as the code, so a 404
// gives 404, and a result without a response becomes the network error.
AdError errorOf(const net::DataTaskResult& result) {
    if (const auto* response = std::get_if<net::HttpResponse>(&result)) {
        return {response->statusCode,
                "The ad server answered " + std::to_string(response->statusCode)};
    }
    return {AdError::networkErrorCode, "The ad server could not be reached"};
}

// Second half of a load. It does not raise the counter, since the load already did, so every path
// here must deliver exactly once to bring the count back down.
void fetchCreative(ServedAd ad, const std::string& address,
                   AdServerClient::AdCompletion completion) {
    const auto url = creativeURL(address);
    if (!url) {
        deliver([completion] {
            completion(AdError{AdError::invalidCreativeCode,
                               "The creative's address is malformed or leaves the ad server"});
        });
        return;
    }
    // The completion runs on the pool, where the creative is decoded.
    net::UrlSession::shared().dataTask(
        net::UrlRequest(*url), globalQueue(),
        [ad = std::move(ad), completion](net::DataTaskResult result) mutable {
            const auto* response = std::get_if<net::HttpResponse>(&result);
            if (!response || response->statusCode != 200) {
                deliver([completion, error = errorOf(result)] { completion(error); });
                return;
            }
            // Checked before decoding, so an oversized body costs no decoding work. Exactly
            // 4194304 bytes still pass.
            if (response->body.size() > AdServerClient::maximumCreativeSize) {
                deliver([completion] {
                    completion(AdError{AdError::invalidCreativeCode, "The creative is too large"});
                });
                return;
            }
            // A decoding exception has to be caught on this pool thread and turned into a failure;
            // otherwise the completion would not run and the load would stay counted as pending.
            try {
                ad.creative =
                    std::make_shared<const ui::Image>(ui::ImageCodec::decode(response->body));
            } catch (const std::exception& error) {
                deliver([completion, message = std::string(error.what())] {
                    completion(AdError{AdError::invalidCreativeCode,
                                       "The creative does not decode: " + message});
                });
                return;
            }
            deliver([completion, ad = std::move(ad)] { completion(ad); });
        });
}

// Sends an event without looking at the answer. With no server set the event is dropped, and
// neither case touches the pending count.
void post(const std::string& path, const ServedAd& ad) {
    if (const auto url = serverURL(path, {{"unit", ad.unit}, {"ad_id", ad.adID}})) {
        net::UrlRequest request(*url);
        request.httpMethod = "POST";
        net::UrlSession::shared().dataTask(std::move(request), [](net::DataTaskResult) {});
    }
}

} // namespace

AdServerClient& AdServerClient::shared() {
    static AdServerClient client;
    return client;
}

std::size_t AdServerClient::answersPending() {
    return answersOnTheirWay.load();
}

std::optional<std::string> AdServerClient::baseURL() {
    const char* value = std::getenv("VELMORA_AD_SERVER");
    // Unset, empty and unparsable values all count as having no server.
    if (!value || !*value || !URL::fromString(value)) {
        return std::nullopt;
    }
    std::string base = value;
    // Paths start with a slash of their own, so trailing ones are removed here to avoid a double
    // slash in the joined address.
    while (base.ends_with('/')) {
        base.pop_back();
    }
    return base;
}

void AdServerClient::loadAd(const AdRequest& request, AdCompletion completion) {
    // Counted once for the whole load, ad reply and creative together, and before any early
    // return, because the offline path delivers as well.
    answerAwaited();
    Items items{{"unit", request.unit}, {"format", request.format}};
    if (request.size) {
        // Sizes are cut to whole points, not rounded: a width of 320.7 is sent as 320.
        items.emplace_back("width", std::to_string(static_cast<int>(request.size->width)));
        items.emplace_back("height", std::to_string(static_cast<int>(request.size->height)));
    }
    std::string keywords;
    // Keywords are joined into one item, so "a" and "b" travel as "a,b". A comma inside a keyword
    // is not marked in any way and reads like a separator.
    for (const std::string& keyword : request.keywords) {
        keywords += (keywords.empty() ? "" : ",") + keyword;
    }
    if (!keywords.empty()) {
        items.emplace_back("keywords", keywords);
    }
    for (const auto& [key, value] : request.extras) {
        items.emplace_back("extra." + key, value);
    }
    const auto url = serverURL("/v1/ad", items);
    if (!url) {
        // Even the offline answer is posted to the loop instead of being called from here.
        deliver([completion] { completion(AdError{AdError::noFillCode, "No fill"}); });
        return;
    }
    // The handler keeps only the unit and the completion, so the caller's request need not outlive
    // this call.
    net::UrlSession::shared().dataTask(
        net::UrlRequest(*url), globalQueue(),
        [unit = request.unit, completion](net::DataTaskResult result) {
            const auto body = okBody(result);
            if (!body) {
                deliver([completion, error = errorOf(result)] { completion(error); });
                return;
            }
            auto reply = readAdReply(*body, unit);
            if (auto* failure = std::get_if<AdError>(&reply)) {
                deliver([completion, failure = std::move(*failure)] { completion(failure); });
                return;
            }
            auto& filled = std::get<FilledAdReply>(reply);
            // The completion is handed on and not called here; the creative's fetch now owes the
            // answer.
            fetchCreative(std::move(filled.ad), filled.creative, completion);
        });
}

void AdServerClient::start(const std::string& sdk, std::function<void()> completion) {
    answerAwaited();
    const auto url = serverURL("/v1/start", {{"sdk", sdk}});
    if (!url) {
        deliver(std::move(completion));
        return;
    }
    // The result is ignored, so an SDK finishes starting even when the server fails or cannot be
    // reached.
    net::UrlSession::shared().dataTask(net::UrlRequest(*url), globalQueue(),
                                       [completion](net::DataTaskResult) { deliver(completion); });
}

void AdServerClient::reportImpression(const ServedAd& ad) {
    post("/v1/impression", ad);
}

void AdServerClient::reportClick(const ServedAd& ad) {
    post("/v1/click", ad);
}

void AdServerClient::requestBid(
    const std::string& slot, int type,
    std::function<void(std::optional<Bid>, std::optional<AdError>)> completion) {
    answerAwaited();
    const auto url = serverURL("/v1/bid", {{"slot", slot}, {"type", std::to_string(type)}});
    if (!url) {
        // Offline there is neither a bid nor an error, unlike a load, which reports a no-fill
        // error in the same situation.
        deliver([completion] { completion(std::nullopt, std::nullopt); });
        return;
    }
    net::UrlSession::shared().dataTask(
        net::UrlRequest(*url), globalQueue(), [completion](net::DataTaskResult result) {
            const auto body = okBody(result);
            if (!body) {
                deliver([completion, error = errorOf(result)] { completion(std::nullopt, error); });
                return;
            }
            auto reply = readBidReply(*body);
            if (auto* failure = std::get_if<AdError>(&reply)) {
                deliver([completion, failure = std::move(*failure)] {
                    completion(std::nullopt, failure);
                });
                return;
            }
            // The optional may be empty here, when the server declined to bid; the error is empty
            // too, so a refusal is not taken for a failure.
            deliver([completion, bid = std::get<std::optional<Bid>>(reply)] {
                completion(bid, std::nullopt);
            });
        });
}

} // namespace sys::sdk::ads
