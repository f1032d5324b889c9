// What one service adds to the shared listener: its path prefix, the address the app is given,
// and how it words an error that the listener itself raises (a body or query over the limits).
#pragma once

#include <functional>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>

namespace tools {

struct ServiceMount {
    using ErrorReply =
        std::function<void(int status, const std::string& message, httplib::Response& response)>;

    std::string name;         ///< the key of its base URL in the app-side configuration
    std::string prefix;       ///< every path of the service starts with it ("/answers")
    std::string endpointPath; ///< the path the app's base URL names ("/answers/v2/query")
    ErrorReply errorReply;
};

/// The request body limit every service shares. The request line (path and query) is limited
/// to 8 KiB by the HTTP library itself, which refuses a longer one with 414 before its path is
/// read, so that reply cannot name the service.
inline constexpr std::size_t maximumRequestBodyBytes = 16 * 1024 * 1024;

/// The first value of the query or form parameter, empty when there is none.
inline std::string parameterValue(const httplib::Params& parameters, const char* name) {
    const auto found = parameters.find(name);
    return found == parameters.end() ? std::string() : found->second;
}

/// A status and a JSON body.
struct ServiceReply {
    int status = 200;
    nlohmann::json body;
};

/// Writes `body` as the JSON reply with `status`; text that is not UTF-8 is replaced, so an
/// echo of bad input never fails the reply.
inline void replyJSON(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                         "application/json");
}

inline void replyJSON(httplib::Response& response, const ServiceReply& reply) {
    replyJSON(response, reply.status, reply.body);
}

} // namespace tools
