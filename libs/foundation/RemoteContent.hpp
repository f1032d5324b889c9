// Small resources downloaded through one process-wide session with a large disk cache of its
// own, and turned into values: RemoteContent<T> is a typed reference to a resource (a URL and the
// type its bytes become).
#pragma once

#include "libs/foundation/DataInitializable.hpp"
#include "libs/foundation/RemoteContentError.hpp"
#include "system/foundation/Data.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/foundation/URL.hpp"
#include "system/net/UrlRequest.hpp"
#include "system/net/UrlSession.hpp"
#include "system/net/UrlSessionConfiguration.hpp"
#include "system/runtime/Task.hpp"

#include <chrono>
#include <type_traits>
#include <utility>

namespace tamblin {

// The process-wide session and its configuration, made once on first use and kept for the
// life of the process: the default configuration with a URL cache of 500,000,000 bytes on disk
// in the folder "RemoteContent_Cache" of the caches folder.
const sys::net::UrlSessionConfiguration& remoteContentConfiguration();
sys::net::UrlSession& remoteContentSession();

// GETs `url` with the cache policy and a 60-second time-out and answers completion(body). A
// transport failure, time-out or cancellation of the calling task throws the session's
// sys::net::UrlError; a status outside 200-299 throws RemoteContentError::unacceptableStatusCode
// without calling `completion`. `completion` runs in the calling task; its failure passes on.
template <class Completion>
sys::Task<std::invoke_result_t<Completion&, sys::Data>>
fetchData(sys::net::UrlSession& session, sys::URL url, sys::net::CachePolicy cachePolicy,
          Completion completion) {
    sys::net::UrlRequest request(std::move(url), cachePolicy, std::chrono::seconds(60));
    sys::net::HttpResponse response = co_await session.data(std::move(request));
    if (response.statusCode < 200 || response.statusCode > 299) {
        throw RemoteContentError::unacceptableStatusCode(response.statusCode);
    }
    co_return completion(std::move(response.body));
}

// Coded as the URL's text alone. Equal when the URLs are equal.
template <class T>
struct RemoteContent {
    explicit RemoteContent(sys::URL url_)
        : url(std::move(url_)) {}
    explicit RemoteContent(const sys::Decoder& decoder)
        : url(decodeURL(decoder)) {}
    void encode(sys::Encoder& encoder) const { encoder.encode(url.absoluteString()); }

    static const sys::net::UrlSessionConfiguration& configuration() {
        return remoteContentConfiguration();
    }
    static sys::net::UrlSession& session() { return remoteContentSession(); }

    // The content at `url`, made with DataInitializable<T>.
    sys::Task<T>
    fetch(sys::net::UrlSession& through = session(),
          sys::net::CachePolicy cachePolicy = sys::net::CachePolicy::useProtocolCachePolicy) const
        requires DataInitializableType<T>
    {
        return fetchData(through, url, cachePolicy,
                         [](const sys::Data& data) { return DataInitializable<T>::make(data); });
    }

    friend bool operator==(const RemoteContent& a, const RemoteContent& b) {
        return a.url == b.url;
    }

    sys::URL url;

private:
    static sys::URL decodeURL(const sys::Decoder& decoder) {
        const auto text = decoder.decode<std::string>();
        if (auto parsed = sys::URL::fromString(text)) {
            return *parsed;
        }
        throw decoder.dataCorrupted("Invalid URL string.");
    }
};

} // namespace tamblin
