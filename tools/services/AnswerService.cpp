/*
 * Translates HTTP query parameters into questions for the algebra worker, and the worker's
 * outcomes into replies. A query passes through questionOf, which yields either a question or a
 * finished refusal, then answer asks the worker and wraps what comes back; a picture request goes
 * through plot, which does its own checks. Both use variants, so an error reply travels back in
 * place of the result and must be tested for first. The worker is held by reference and the
 * mounted handlers capture this object, so both must outlive the server's use of them.
 */
#include "tools/services/AnswerService.hpp"

#include "system/foundation/Base64.hpp"
#include "tools/services/DevelopmentKeys.hpp"

namespace tools {
namespace {

// "error" stays false here, unlike in errorBody, where it is an object; a client tells a timeout
// from a failure by the "timedout" field.
nlohmann::json timedOutBody() {
    return {{"queryresult",
             {{"success", false},
              {"error", false},
              {"numpods", 0},
              {"datatypes", ""},
              {"timedout", "Solve"},
              {"timedoutpods", ""}}}};
}

/// The address of the plot pictures on the host the request named, or empty when its Host
/// header is not a plain host name or address with an optional port.
std::string plotAddressOf(const std::string& host) {
    // Brackets and colons let IPv6 literals and ports through. "localhost:8443" passes and is put
    // before the plot path, while "a/b" fails on its slash and gives an empty address, which
    // leaves the question without one.
    const bool plain = !host.empty() && host.size() <= 255 &&
                       host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789.-:[]") == std::string::npos;
    return plain ? "https://" + host + std::string(AnswerService::plotPath) : std::string();
}

} // namespace

AnswerService::AnswerService(std::string appId, AnswerWorker& worker)
    : appId_(std::move(appId))
    , worker_(worker) {}

nlohmann::json AnswerService::errorBody(const std::string& code, const std::string& message) {
    return {{"queryresult",
             {{"success", false}, {"error", {{"code", code}, {"msg", message}}}, {"numpods", 0}}}};
}

ServiceMount AnswerService::mount(httplib::Server& server) {
    server.Get(
        "/answers/v2/query", [this](const httplib::Request& request, httplib::Response& response) {
            replyJSON(response,
                      answer(request.params, plotAddressOf(request.get_header_value("Host"))));
        });
    server.Get(std::string(plotPath),
               [this](const httplib::Request& request, httplib::Response& response) {
                   auto picture = plot(request.params);
                   if (const auto* png = std::get_if<sys::Data>(&picture)) {
                       response.set_content(std::string(png->begin(), png->end()), "image/png");
                   } else {
                       replyJSON(response, std::get<ServiceReply>(picture));
                   }
               });
    // The listener's own failures get the same body shape as the service's, with the HTTP status
    // doubling as the code: a 413 carries the code "413".
    return {"answers", "/answers", "/answers/v2/query",
            [](int status, const std::string& message, httplib::Response& response) {
                replyJSON(response, status, errorBody(std::to_string(status), message));
            }};
}

std::variant<nlohmann::json, ServiceReply>
AnswerService::questionOf(const httplib::Params& parameters) const {
    const auto value = [&](const char* name) -> std::optional<std::string> {
        const auto found = parameters.find(name);
        return found == parameters.end() ? std::nullopt : std::optional(found->second);
    };
    // The key is checked before the input, so a request wrong in both gets code 1 and not 1000. A
    // missing appid is compared as empty text.
    if (!matchesKey(value("appid").value_or(""), appId_)) {
        return ServiceReply{200, errorBody("1", "Invalid appid")};
    }
    const auto input = value("input");
    if (!input || input->empty()) {
        return ServiceReply{200, errorBody("1000", "No input. Please specify the input using "
                                                   "the 'input' query parameter.")};
    }
    nlohmann::json question{{"input", *input}};
    // "podstate" is read just beside "includepodid"; without the latter it is ignored. When it is
    // missing, an empty string is sent, so a pod question has both fields.
    if (const auto podId = value("includepodid")) {
        question["podId"] = *podId;
        question["podState"] = value("podstate").value_or("");
    }
    return question;
}

ServiceReply AnswerService::answer(const httplib::Params& parameters,
                                   const std::string& plotAddress) {
    auto question = questionOf(parameters);
    if (auto* reply = std::get_if<ServiceReply>(&question)) {
        return std::move(*reply);
    }
    auto& asked = std::get<nlohmann::json>(question);
    // The address has to go along with the question, because the worker's reply is handed on
    // unchanged below. Questions for a single pod are sent without it.
    if (!plotAddress.empty() && !asked.contains("podId")) {
        asked["plotAddress"] = plotAddress;
    }
    const auto outcome = worker_.ask(asked);
    // Whatever JSON the worker answered goes out with status 200, including its own "no result"
    // for input it could not read.
    if (const auto* reply = std::get_if<nlohmann::json>(&outcome)) {
        return {200, *reply};
    }
    if (std::holds_alternative<AnswerWorker::TimedOut>(outcome)) {
        return {200, timedOutBody()};
    }
    return {500, errorBody("2000", "The computation failed; please try again")};
}

std::variant<sys::Data, ServiceReply> AnswerService::plot(const httplib::Params& parameters) {
    const auto input = parameterValue(parameters, "input");
    const auto podId = parameterValue(parameters, "podid");
    if (input.empty() || podId.empty()) {
        return ServiceReply{404, errorBody("404", "No such picture")};
    }
    const auto outcome = worker_.ask({{"input", input}, {"podId", podId}, {"plot", true}});
    if (std::holds_alternative<AnswerWorker::TimedOut>(outcome)) {
        return ServiceReply{503, errorBody("503", "The picture took too long to draw")};
    }
    const auto* reply = std::get_if<nlohmann::json>(&outcome);
    if (!reply) {
        return ServiceReply{500, errorBody("2000", "The computation failed; please try again")};
    }
    // A reply that is not an object gives end() here. That case, a "png" that is not a string and
    // Base64 that does not decode all fall through to the 404 at the end.
    const auto found = reply->find("png");
    if (found != reply->end() && found->is_string()) {
        if (auto png = sys::dataFromBase64(found->get<std::string>())) {
            return std::move(*png);
        }
    }
    return ServiceReply{404, errorBody("404", "No such picture")};
}

} // namespace tools
