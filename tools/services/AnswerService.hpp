// The answer service: the query API of the solving engine ("/answers/v2/query") answered by the
// computer algebra worker. A query gives the result pods of a problem; a query with
// "includepodid" and "podstate" gives that pod with its step-by-step texts as the last subpod.
//
// Replies, all JSON with a "queryresult" object:
//   the pods                                     success
//   "success": false, no pods                   input the worker cannot read ("no result")
//   "success": false, "timedout": "Solve"       the worker took longer than the time limit
//   "error": {"code", "msg"}                     a wrong app id (status 200, as the service
//                                                does), no input, a worker that died (500), a
//                                                body over 16 MiB (413, from the listener)
#pragma once

#include "tools/services/AnswerWorker.hpp"
#include "tools/services/ServiceMount.hpp"

#include <string>
#include <variant>

namespace tools {

class AnswerService {
public:
    AnswerService(std::string appId, AnswerWorker& worker);

    ServiceMount mount(httplib::Server& server);

    /// The reply to the query parameters of a request.
    ServiceReply answer(const httplib::Params& parameters);

    /// The worker's question for the query parameters, or the service's reply when there is
    /// nothing to ask (the request reader the fuzz target drives).
    std::variant<nlohmann::json, ServiceReply> questionOf(const httplib::Params& parameters) const;

    static nlohmann::json errorBody(const std::string& code, const std::string& message);

private:
    std::string appId_;
    AnswerWorker& worker_;
};

} // namespace tools
