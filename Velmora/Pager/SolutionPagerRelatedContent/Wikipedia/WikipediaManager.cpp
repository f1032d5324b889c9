/*
 * Turns a search text into one request to the encyclopedia's API and its reply into a short list
 * of hits. A search picks the language, asks the settings for that language's site, builds the URL
 * and sends it; the reply then goes through completeSearch and, for a 2xx status, through hitsOf.
 * A site configured for the whole process replaces the per-language one and is guarded by a mutex.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaManager.hpp"

#include "Velmora/Configuration/MarlowModel.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/SearchReply.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaSearchResponse.hpp"
#include "Velmora/ServiceReplyLimit.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/PercentEncoding.hpp"
#include "system/foundation/URLComponents.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace velmora {

namespace {

// The tag becomes part of a host name, so dots, slashes and the like must not get through: "en"
// and "zh-Hans" pass, "en_US" and an empty string do not. The cast matters because std::isalnum is
// undefined for negative char values.
bool isLanguageTag(const std::string& language) {
    return !language.empty() && std::all_of(language.begin(), language.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
}

// The search request's query: every value one encoded item, so a search text's "&", "=" or
// "+" stays part of the text.
std::vector<sys::URLQueryItem> searchItems(const std::string& text) {
    // The text goes in twice, for the prefix-search generator and for the plain search list.
    // WikipediaSearchResponse reads only the list, "query" then "search".
    const std::vector<std::pair<std::string, std::string>> items{
        {"action", "query"},           {"format", "json"}, {"prop", "extracts|description"},
        {"generator", "prefixsearch"}, {"redirects", "1"}, {"converttitles", "1"},
        {"formatversion", "2"},        {"exintro", "1"},   {"explaintext", "1"},
        {"gpssearch", text},           {"list", "search"}, {"srsearch", text},
        {"srinfo", "suggestion"},
    };
    std::vector<sys::URLQueryItem> encoded;
    for (const auto& [name, value] : items) {
        // Only values are encoded, so the names above must already be fit for a query. A text
        // "x=1&y" is sent as "x%3D1%26y".
        encoded.push_back({name, sys::addingPercentEncoding(
                                     value, sys::URLCharacterSet::urlQueryItemStrictAllowed)});
    }
    return encoded;
}

std::vector<WikipediaItem> hitsOf(const sys::Data& body, std::int64_t maximumCount) {
    try {
        auto hits = sys::JSONDecoder().decode<WikipediaSearchResponse>(body).query.search;
        // Clamping comes before the cast, since -1 would otherwise become a huge unsigned count
        // and nothing would be trimmed. With a maximum of 3, a reply of 5 hits keeps its first 3
        // in order.
        const auto count = static_cast<std::size_t>(std::max<std::int64_t>(maximumCount, 0));
        if (hits.size() > count) {
            // WikipediaItem has no default constructor, so resize would not compile here.
            hits.erase(hits.begin() + static_cast<std::ptrdiff_t>(count), hits.end());
        }
        return hits;
    } catch (const sys::DecodingError&) {
        return {};
    }
}

} // namespace

// Replies arrive on `callbackQueue`, by default the global queue, so a caller that touches views
// has to switch to the main loop itself. `languageCode` and `maximumCount` have no default and
// must be set before a search.
WikipediaManager::WikipediaManager(Settings settings, sys::Executor& callbackQueue)
    : settings_(std::move(settings))
    , session_(
          std::make_unique<sys::net::UrlSession>(serviceSessionConfiguration(), callbackQueue)) {}

WikipediaManager& WikipediaManager::shared() {
    // The settings hold functions rather than values, so the language and the maximum are read
    // afresh for each search.
    static WikipediaManager manager(Settings{
        &WikipediaManager::siteOf,
        [] { return sys::Locale::current().languageCode(); },
        [] { return MarlowModel::wikiArticlesMaxCount(); },
    });
    return manager;
}

std::string WikipediaManager::currentLanguage() {
    const auto language = sys::Locale::current().languageCode();
    return language && isLanguageTag(*language) ? *language : "en";
}

namespace {

std::mutex configuredSiteMutex;
// Hold configuredSiteMutex for as long as the returned reference is in use.
std::optional<sys::URL>& configuredSite() {
    static std::optional<sys::URL> site;
    return site;
}

} // namespace

void WikipediaManager::setConfiguredSite(std::optional<sys::URL> site) {
    const std::lock_guard lock(configuredSiteMutex);
    configuredSite() = std::move(site);
}

std::optional<sys::URL> WikipediaManager::siteOf(const std::string& language) {
    // Checked before the configured site, so a malformed tag yields nothing even when one is set.
    if (!isLanguageTag(language)) {
        return std::nullopt;
    }
    {
        const std::lock_guard lock(configuredSiteMutex);
        if (configuredSite()) {
            // The copy is made before the lock is released.
            return configuredSite();
        }
    }
    return sys::URL::fromString("https://" + language + ".wikipedia.org");
}

void WikipediaManager::search(const std::string& text, Completion completion) {
    const auto code = settings_.languageCode();
    const std::string language = code && isLanguageTag(*code) ? *code : "en";
    const auto site = settings_.site(language);
    std::optional<sys::URL> url;
    if (site) {
        sys::URLComponents components(*site);
        components.setPath("/w/api.php");
        components.setPercentEncodedQueryItems(searchItems(text));
        url = components.url();
    }
    if (!url) {
        // Without a URL the completion runs at once, before search returns, with the same empty
        // pair as a status outside 2xx.
        completion(std::nullopt, std::nullopt);
        return;
    }
    sys::net::UrlRequest request(*url, sys::net::CachePolicy::useProtocolCachePolicy,
                                 std::chrono::seconds(60));
    // The maximum is read when the request is sent, not when the reply comes, and the callback
    // holds no pointer to the manager.
    session_->dataTask(std::move(request),
                       [completion = std::move(completion),
                        maximumCount = settings_.maximumCount()](sys::net::DataTaskResult result) {
                           // Capturing by reference is enough, because completeSearch calls the
                           // reader before it returns.
                           completeSearch(result, completion, [&](const sys::Data& body) {
                               return hitsOf(body, maximumCount);
                           });
                       });
}

} // namespace velmora
