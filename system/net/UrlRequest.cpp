/*
 * Describes a request in one line, its method as given.
 */
#include "system/net/UrlRequest.hpp"

namespace sys::net {

std::string UrlRequest::description() const {
    return httpMethod + " " + url.redactedString();
}

} // namespace sys::net
