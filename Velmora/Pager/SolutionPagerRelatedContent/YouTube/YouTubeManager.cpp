/*
 * Sends one search request and turns the reply body into video items. search() builds the address
 * from the settings and the query, then hands the session a callback that passes the result, the
 * completion and itemsOf() to completeSearch(). When no key is set or no address can be formed,
 * the completion runs directly inside search() instead, so callers must be ready for an answer
 * before the call returns.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeManager.hpp"

#include "Velmora/Pager/SolutionPagerRelatedContent/SearchReply.hpp"
#include "Velmora/ServiceKeys.hpp"
#include "Velmora/ServiceReplyLimit.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/PercentEncoding.hpp"
#include "system/foundation/URLComponents.hpp"

namespace velmora {

std::optional<std::vector<YouTubeVideoItem>> YouTubeManager::itemsOf(const sys::Data& body) {
    sys::JSONNode reply;
    try {
        reply = sys::JSONDecoder::parse(sys::stringFromData(body));
    } catch (const sys::DecodingError&) {
        return std::nullopt;
    }
    // Keeps a failed reply apart from an empty one: {"items": []} passes and gives an empty
    // vector, while {"items": {}} or a bare array gives nullopt.
    if (!reply.is_object() || !reply.contains("items") || !reply["items"].is_array()) {
        return std::nullopt;
    }
    std::vector<YouTubeVideoItem> items;
    sys::Decoder(reply["items"]).forEachElement([&](const sys::Decoder& element) {
        try {
            // The item's constructor throws when a member is missing, so a bad element never gets
            // into the vector.
            items.emplace_back(element);
        } catch (const sys::DecodingError&) {
            // one bad item drops out; the others stay
        }
    });
    return items;
}

const sys::URL& YouTubeManager::defaultEndpoint() {
    static const sys::URL endpoint = ServiceKeys::shared().videoSearchEndpoint.value_or(
        *sys::URL::fromString("https://www.googleapis.com/youtube/v3/search"));
    return endpoint;
}

YouTubeManager::YouTubeManager(Settings settings, sys::Executor& callbackQueue)
    : settings_(std::move(settings))
    , session_(
          std::make_unique<sys::net::UrlSession>(serviceSessionConfiguration(), callbackQueue)) {}

YouTubeManager& YouTubeManager::shared() {
    // Built on the first call; the key and the endpoint are read then and kept for the life of the
    // process.
    static YouTubeManager manager(Settings{defaultEndpoint(),
                                           ServiceKeys::shared().videoSearchApiKey,
                                           sys::Bundle::main().bundleIdentifier()});
    return manager;
}

void YouTubeManager::search(const std::string& query, Completion completion) {
    if (!settings_.apiKey) {
        completion(std::nullopt, std::nullopt);
        return;
    }
    const auto encode = [](std::string_view value) {
        // The query items below are handed over as already encoded, so each free text must be
        // encoded here. A bare "&" in the query would otherwise end the "q" item early.
        return sys::addingPercentEncoding(value, sys::URLCharacterSet::urlQueryItemStrictAllowed);
    };
    sys::URLComponents components(settings_.endpoint);
    components.setPercentEncodedQueryItems(std::vector<sys::URLQueryItem>{
        {"key", encode(*settings_.apiKey)},
        {"q", encode(query)},
        {"part", "snippet"},
        {"maxResults", "3"},
        {"type", "video"},
        {"videoEmbeddable", "true"},
    });
    const auto url = components.url();
    if (!url) {
        completion(std::nullopt, std::nullopt);
        return;
    }
    sys::net::UrlRequest request(*url, sys::net::CachePolicy::useProtocolCachePolicy,
                                 std::chrono::seconds(60));
    if (settings_.bundleIdentifier) {
        request.headers.set("X-Ios-Bundle-Identifier", *settings_.bundleIdentifier);
    }
    // The callback owns the completion and uses the static itemsOf(), so it holds no pointer to
    // this manager.
    session_->dataTask(std::move(request),
                       [completion = std::move(completion)](sys::net::DataTaskResult result) {
                           completeSearch(result, completion, itemsOf);
                       });
}

} // namespace velmora
