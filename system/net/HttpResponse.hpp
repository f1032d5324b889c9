// Stands for the platform's HTTP URL response together with the body it carried.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/URL.hpp"
#include "system/net/HttpHeaders.hpp"

namespace sys::net {

/// The reply to a data task: every status, 2xx or not, arrives as a response; deciding which
/// statuses are failures is the caller's job.
struct HttpResponse {
    URL url; ///< the URL the reply came from, after redirects
    int statusCode = 0;
    HttpHeaders headers;
    Data body;
};

} // namespace sys::net
