/*
 * Turns a text into one POST whose parameters all travel in the URL's query, and turns the reply
 * into an optional string. translate builds the URL from the endpoint and the key, hands it to the
 * session, and passes an HTTP reply through translationOf. A missing key, an unusable URL, a
 * transport error and a malformed reply all reach the completion as the same empty result, so a
 * caller cannot tell them apart. The shared client starts without a key, so apiKey has to be set
 * before its first translate.
 */
#include "Velmora/Pager/TranslationApiClient.hpp"

#include "Velmora/ServiceKeys.hpp"
#include "Velmora/ServiceReplyLimit.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/PercentEncoding.hpp"
#include "system/foundation/URLComponents.hpp"
#include "system/runtime/MainLoop.hpp"

#include <algorithm>

namespace velmora {

namespace {} // namespace

// "data" → "translations" → first → "translatedText", where every member of every
// translation is text.
std::optional<std::string>
TranslationApiClient::translationOf(const sys::net::HttpResponse& response) {
    if (response.statusCode < 200 || response.statusCode > 299) {
        return std::nullopt;
    }
    sys::JSONNode reply;
    try {
        reply = sys::JSONDecoder::parse(sys::stringFromData(response.body));
    } catch (const sys::DecodingError&) {
        return std::nullopt;
    }
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object()) {
        return std::nullopt;
    }
    // Through a const reference a lookup cannot add a member, so each name is confirmed with
    // contains before it is read.
    const auto& data = reply["data"];
    if (!data.contains("translations") || !data["translations"].is_array()) {
        return std::nullopt;
    }
    const auto& translations = data["translations"];
    // One bad entry rejects the whole reply, even behind a good one:
    // [{"translatedText":"a"},{"translatedText":5}] gives nothing. An empty object passes here,
    // because all_of holds for an empty range; as the first entry it fails the check for
    // "translatedText" below.
    for (const auto& translation : translations) {
        if (!translation.is_object() ||
            !std::all_of(translation.begin(), translation.end(),
                         [](const auto& value) { return value.is_string(); })) {
            return std::nullopt;
        }
    }
    // The emptiness test has to come first, since front() needs an element.
    if (translations.empty() || !translations.front().contains("translatedText")) {
        return std::nullopt;
    }
    return translations.front()["translatedText"].get<std::string>();
}

const sys::URL& TranslationApiClient::defaultEndpoint() {
    // Initialised once, on the first call: a configured endpoint that changes later in the process
    // is not picked up.
    static const sys::URL endpoint = ServiceKeys::shared().translationEndpoint.value_or(
        *sys::URL::fromString("https://translation.googleapis.com/language/translate/v2"));
    return endpoint;
}

// The queue is kept by reference, so it must outlive the client.
TranslationApiClient::TranslationApiClient(sys::URL endpoint,
                                           std::optional<std::string> bundleIdentifier,
                                           sys::Executor& callbackQueue)
    : endpoint_(std::move(endpoint))
    , bundleIdentifier_(std::move(bundleIdentifier))
    , callbackQueue_(callbackQueue)
    , session_(
          std::make_unique<sys::net::UrlSession>(serviceSessionConfiguration(), callbackQueue)) {}

TranslationApiClient& TranslationApiClient::shared() {
    static TranslationApiClient client(defaultEndpoint(), sys::Bundle::main().bundleIdentifier(),
                                       sys::mainLoop());
    return client;
}

void TranslationApiClient::translate(const Request& request, Completion completion) {
    if (!apiKey) {
        // Posted rather than called here, so the completion runs on the same queue as it would
        // after a reply.
        callbackQueue_.post([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    // Each value is encoded on its own, "+" included, so that a title keeps its plus signs.
    const auto encode = [](std::string_view value) {
        return sys::addingPercentEncoding(value, sys::URLCharacterSet::urlQueryItemStrictAllowed);
    };
    sys::URLComponents components(endpoint_);
    // The setter expects values that are already encoded. A text "a+b" goes in as "a%2Bb"; a bare
    // plus could be read as a space by the receiver.
    components.setPercentEncodedQueryItems(std::vector<sys::URLQueryItem>{
        {"key", encode(*apiKey)},
        {"q", encode(request.text)},
        {"target", encode(request.target)},
        {"source", encode(request.source)},
        {"format", encode(request.format)},
        {"model", encode(request.model)},
    });
    const auto url = components.url();
    if (!url) {
        callbackQueue_.post([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    sys::net::UrlRequest urlRequest(*url, sys::net::CachePolicy::useProtocolCachePolicy,
                                    std::chrono::seconds(60));
    urlRequest.httpMethod = "POST";
    if (bundleIdentifier_) {
        urlRequest.headers.set("X-Ios-Bundle-Identifier", *bundleIdentifier_);
    }
    session_->dataTask(std::move(urlRequest), [completion = std::move(completion)](
                                                  sys::net::DataTaskResult result) {
        // A result that holds no HTTP response is a failed transfer and ends as an empty result.
        const auto* response = std::get_if<sys::net::HttpResponse>(&result);
        completion(response ? TranslationApiClient::translationOf(*response) : std::nullopt);
    });
}

} // namespace velmora
