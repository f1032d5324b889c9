#include "system/sdk/ads/client/AdServerClient.hpp"

#include "system/foundation/PercentEncoding.hpp"
#include "system/net/UrlSession.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <atomic>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace sys::sdk::ads {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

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

std::atomic<std::size_t> answersOnTheirWay{0};

// A call that answers through `deliver` exactly once.
void answerAwaited() {
    answersOnTheirWay.fetch_add(1);
}

// A call's answer: every completion runs on the main loop, as the real SDKs deliver theirs.
void deliver(std::function<void()> job) {
    mainLoop().post(std::move(job));
    answersOnTheirWay.fetch_sub(1);
}

std::optional<nlohmann::json> jsonBody(const net::DataTaskResult& result) {
    const auto* response = std::get_if<net::HttpResponse>(&result);
    if (!response || response->statusCode != 200) {
        return std::nullopt;
    }
    auto json = nlohmann::json::parse(response->body.begin(), response->body.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    return json;
}

AdError errorOf(const net::DataTaskResult& result) {
    if (const auto* response = std::get_if<net::HttpResponse>(&result)) {
        return {response->statusCode,
                "The ad server answered " + std::to_string(response->statusCode)};
    }
    return {AdError::networkErrorCode, "The ad server could not be reached"};
}

std::string text(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void fetchCreative(ServedAd ad, const std::string& path, AdServerClient::AdCompletion completion) {
    const auto url = serverURL(path, {});
    if (!url) {
        deliver([completion] {
            completion(AdError{AdError::invalidCreativeCode, "Malformed creative address"});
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
            if (response->body.size() > AdServerClient::maximumCreativeSize) {
                deliver([completion] {
                    completion(AdError{AdError::invalidCreativeCode, "The creative is too large"});
                });
                return;
            }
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
    if (!value || !*value || !URL::fromString(value)) {
        return std::nullopt;
    }
    std::string base = value;
    while (base.ends_with('/')) {
        base.pop_back();
    }
    return base;
}

void AdServerClient::loadAd(const AdRequest& request, AdCompletion completion) {
    answerAwaited();
    Items items{{"unit", request.unit}, {"format", request.format}};
    if (request.size) {
        items.emplace_back("width", std::to_string(static_cast<int>(request.size->width)));
        items.emplace_back("height", std::to_string(static_cast<int>(request.size->height)));
    }
    std::string keywords;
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
        deliver([completion] { completion(AdError{AdError::noFillCode, "No fill"}); });
        return;
    }
    net::UrlSession::shared().dataTask(
        net::UrlRequest(*url), globalQueue(),
        [unit = request.unit, completion](net::DataTaskResult result) {
            const auto json = jsonBody(result);
            if (!json) {
                deliver([completion, error = errorOf(result)] { completion(error); });
                return;
            }
            if (!json->value("filled", false)) {
                const nlohmann::json error = json->value("error", nlohmann::json::object());
                AdError failure{error.value("code", AdError::noFillCode),
                                error.value("message", std::string("No fill"))};
                deliver([completion, failure] { completion(failure); });
                return;
            }
            ServedAd ad{unit,
                        text(*json, "ad_id"),
                        text(*json, "network"),
                        text(*json, "creative_id"),
                        json->value("revenue", 0.0),
                        text(*json, "currency"),
                        nullptr};
            fetchCreative(std::move(ad), text(*json, "creative"), completion);
        });
}

void AdServerClient::start(const std::string& sdk, std::function<void()> completion) {
    answerAwaited();
    const auto url = serverURL("/v1/start", {{"sdk", sdk}});
    if (!url) {
        deliver(std::move(completion));
        return;
    }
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
        deliver([completion] { completion(std::nullopt, std::nullopt); });
        return;
    }
    net::UrlSession::shared().dataTask(
        net::UrlRequest(*url), globalQueue(), [completion](net::DataTaskResult result) {
            const auto json = jsonBody(result);
            if (!json) {
                deliver([completion, error = errorOf(result)] { completion(std::nullopt, error); });
                return;
            }
            std::optional<Bid> bid;
            if (json->value("bid", false)) {
                bid = Bid{text(*json, "keyword"), json->value("price", 0.0)};
            }
            deliver([completion, bid] { completion(bid, std::nullopt); });
        });
}

} // namespace sys::sdk::ads
