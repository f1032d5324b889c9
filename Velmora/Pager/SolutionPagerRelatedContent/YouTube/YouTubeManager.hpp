// Finds a few embeddable videos for a query text through the video service's search.
#pragma once

#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeVideoItem.hpp"
#include "system/net/UrlSession.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class YouTubeManager {
public:
    using Completion = std::function<void(std::optional<std::vector<YouTubeVideoItem>>,
                                          std::optional<sys::net::UrlError>)>;

    struct Settings {
        sys::URL endpoint;                           ///< the search operation's address
        std::optional<std::string> apiKey;           ///< sent only as the "key" query item
        std::optional<std::string> bundleIdentifier; ///< sent as "X-Ios-Bundle-Identifier"
    };

    /// "https://www.googleapis.com/youtube/v3/search".
    static const sys::URL& defaultEndpoint();
    /// The items of a search reply that decode (one bad item drops out, the others stay);
    /// nothing when the reply is not one.
    static std::optional<std::vector<YouTubeVideoItem>> itemsOf(const sys::Data& body);

    explicit YouTubeManager(Settings settings, sys::Executor& callbackQueue = sys::globalQueue());

    /// The shared client: the real endpoint, the configured key, the app's bundle identifier.
    static YouTubeManager& shared();

    /// Asks for at most three embeddable videos. The completion runs once: on the session's
    /// queue with the decodable items in reply order (undecodable ones left out), or no items
    /// with the transport error (none for a status outside 200-299 or a reply that is not a
    /// search reply). Without a key nothing is sent and the completion runs at once with no
    /// items and no error.
    void search(const std::string& query, Completion completion);

private:
    Settings settings_;
    std::unique_ptr<sys::net::UrlSession> session_;
};

} // namespace velmora
