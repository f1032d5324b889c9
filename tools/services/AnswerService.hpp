// The answer service: the query API of the solving engine ("/answers/v2/query") answered by the
// computer algebra worker. A query gives the result pods of a problem; a query with
// "includepodid" and "podstate" gives that pod with its step-by-step texts as the last subpod.
// A problem of one variable also gets a plot pod: one subpod with an empty plain text and an
// "img" whose "src" is the plot path on the host the query was sent to, where the worker draws
// the PNG when it is asked for (404 for a picture it cannot draw, 503 past the time limit).
//
// Replies, all JSON with a "queryresult" object:
//   the pods                                     success
//   "success": false, no pods                   input the worker cannot read ("no result")
//   "success": false, "timedout": "Solve"       the worker took longer than the time limit
//   "error": {"code", "msg"}                     a wrong app id (status 200, as the service
//                                                does), no input, a worker that died (500), a
//                                                body over 16 MiB (413, from the listener)
#pragma once

#include "system/foundation/Data.hpp"
#include "tools/services/AnswerWorker.hpp"
#include "tools/services/ServiceMount.hpp"

#include <string>
#include <string_view>
#include <variant>

namespace tools {

class AnswerService {
public:
    AnswerService(std::string appId, AnswerWorker& worker);

    /// Where the plot pods' pictures are, under the service's prefix.
    static constexpr std::string_view plotPath = "/answers/v2/plot";

    ServiceMount mount(httplib::Server& server);

    /// The reply to the query parameters of a request; plot pods get their pictures' address
    /// from `plotAddress` (none when it is empty).
    ServiceReply answer(const httplib::Params& parameters, const std::string& plotAddress = {});

    /// The PNG of the plot pod named by the "input" and "podid" parameters, or the error reply.
    std::variant<sys::Data, ServiceReply> plot(const httplib::Params& parameters);

    /// The worker's question for the query parameters, or the service's reply when there is
    /// nothing to ask (the request reader the fuzz target drives).
    std::variant<nlohmann::json, ServiceReply> questionOf(const httplib::Params& parameters) const;

    static nlohmann::json errorBody(const std::string& code, const std::string& message);

private:
    std::string appId_;
    AnswerWorker& worker_;
};

} // namespace tools
