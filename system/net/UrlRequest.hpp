// Stands for the platform's URL request: what one HTTP call sends.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/URL.hpp"
#include "system/net/HttpHeaders.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace sys::net {

/// How a GET request uses the session's URL cache, when the session has one.
enum class CachePolicy {
    /// HTTP's rules: a fresh kept reply answers at once; a stale one with a validator is
    /// revalidated ("If-None-Match", "If-Modified-Since"), and a 304 answers with the kept
    /// reply; anything else loads. Replies loaded are kept when HTTP allows it.
    useProtocolCachePolicy,
    /// Always loads; the reply is still kept.
    reloadIgnoringLocalCacheData,
    /// A kept reply answers, however old; else loads.
    returnCacheDataElseLoad,
};

/// One HTTP request: method, URL, header fields, body and time-out.
struct UrlRequest {
    using Seconds = std::chrono::duration<double>;

    explicit UrlRequest(URL url, CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy,
                        std::optional<Seconds> timeoutInterval = std::nullopt)
        : url(std::move(url))
        , cachePolicy(cachePolicy)
        , timeoutInterval(timeoutInterval) {}

    URL url;
    /// The method as given ("GET", "post" ...); the session sends the standard methods in
    /// upper case.
    std::string httpMethod = "GET";
    HttpHeaders headers;
    std::optional<Data> httpBody;
    CachePolicy cachePolicy;
    /// The longest wait for the next bytes of the reply (the request time-out); when given it
    /// replaces the session configuration's request time-out for this request.
    std::optional<Seconds> timeoutInterval;

    /// "POST https://host/path": the method and the URL without password, query or fragment,
    /// so that keys sent as query items or headers never reach a log.
    std::string description() const;
};

} // namespace sys::net
