// Stands for the request-abstraction layer's target: the description of one endpoint that a
// request provider turns into an HTTP request.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/foundation/URLComponents.hpp"
#include "system/net/HttpHeaders.hpp"

#include <string>
#include <vector>

namespace sys::net {

/// Where and how one request is sent. The parameters are encoded into the URL's query, each
/// name and value percent-encoded on its own (a "+", "&" or "=" in a value is escaped), in the
/// order given.
class RequestTarget {
public:
    virtual ~RequestTarget() = default;

    virtual URL baseURL() const = 0;
    /// Appended to the base URL as path components; empty when the base URL is the whole
    /// address.
    virtual std::string path() const = 0;
    virtual std::string method() const = 0;
    virtual std::vector<URLQueryItem> urlParameters() const = 0;
    virtual HttpHeaders headers() const = 0;
};

} // namespace sys::net
