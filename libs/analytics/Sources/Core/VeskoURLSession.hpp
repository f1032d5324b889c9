// Makes HTTP data tasks for the upload client, as a replaceable function.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/URL.hpp"
#include "system/net/UrlRequest.hpp"
#include "system/net/UrlSession.hpp"

#include <functional>
#include <optional>
#include <string>

namespace vesko {

// The reply's description: an HTTP response has a status code; a reply without one is not an
// HTTP response.
struct VeskoURLResponse {
    std::optional<sys::URL> url;
    std::optional<int> statusCode;
};

// Why a task ended without a reply.
struct VeskoTransportError {
    int code = 0;
    std::string description;
};

// A task made but not yet started: `resume` starts it.
struct VeskoDataTask {
    std::function<void()> resume;
};

struct VeskoURLSession {
    // Called exactly once per started task, on a thread of the HTTP stack.
    using Completion =
        std::function<void(std::optional<sys::Data> body, std::optional<VeskoURLResponse> response,
                           std::optional<VeskoTransportError> error)>;

    std::function<VeskoDataTask(sys::net::UrlRequest request, Completion completion)> dataTask;

    // Tasks over the given session, whose results arrive on the pool; the session must outlive
    // them.
    static VeskoURLSession live(sys::net::UrlSession& session);
};

} // namespace vesko
