#include "tools/services/AnswerService.hpp"

#include <openssl/crypto.h>

namespace tools {
namespace {

nlohmann::json timedOutBody() {
    return {{"queryresult",
             {{"success", false},
              {"error", false},
              {"numpods", 0},
              {"datatypes", ""},
              {"timedout", "Solve"},
              {"timedoutpods", ""}}}};
}

bool sameKey(const std::string& given, const std::string& expected) {
    return given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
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
    server.Get("/answers/v2/query",
               [this](const httplib::Request& request, httplib::Response& response) {
                   const auto [status, body] = answer(request);
                   replyJSON(response, status, body);
               });
    return {"answers", "/answers", "/answers/v2/query",
            [](int status, const std::string& message, httplib::Response& response) {
                replyJSON(response, status, errorBody(std::to_string(status), message));
            }};
}

std::pair<int, nlohmann::json> AnswerService::answer(const httplib::Request& request) {
    if (!sameKey(request.get_param_value("appid"), appId_)) {
        return {200, errorBody("1", "Invalid appid")};
    }
    if (!request.has_param("input") || request.get_param_value("input").empty()) {
        return {200, errorBody("1000", "No input. Please specify the input using the 'input' "
                                       "query parameter.")};
    }
    nlohmann::json question{{"input", request.get_param_value("input")}};
    if (request.has_param("includepodid")) {
        question["podId"] = request.get_param_value("includepodid");
        question["podState"] = request.get_param_value("podstate");
    }
    const auto outcome = worker_.ask(question);
    if (const auto* reply = std::get_if<nlohmann::json>(&outcome)) {
        return {200, *reply};
    }
    if (std::holds_alternative<AnswerWorker::TimedOut>(outcome)) {
        return {200, timedOutBody()};
    }
    return {500, errorBody("2000", "The computation failed; please try again")};
}

} // namespace tools
