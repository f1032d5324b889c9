// Stands for the platform's URL request: what one HTTP call sends.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/URL.hpp"
#include "system/net/HttpHeaders.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace sys::net {

/// How a request may use the session's cache. The session keeps no cache, so every policy
/// loads from the network; the policy is carried for the callers that state it.
enum class CachePolicy {
    useProtocolCachePolicy,
    reloadIgnoringLocalCacheData,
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
