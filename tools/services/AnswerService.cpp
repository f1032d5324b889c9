#include "tools/services/AnswerService.hpp"

#include "tools/services/DevelopmentKeys.hpp"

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
                   replyJSON(response, answer(request.params));
               });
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
    if (!matchesKey(value("appid").value_or(""), appId_)) {
        return ServiceReply{200, errorBody("1", "Invalid appid")};
    }
    const auto input = value("input");
    if (!input || input->empty()) {
        return ServiceReply{200, errorBody("1000", "No input. Please specify the input using "
                                                   "the 'input' query parameter.")};
    }
    nlohmann::json question{{"input", *input}};
    if (const auto podId = value("includepodid")) {
        question["podId"] = *podId;
        question["podState"] = value("podstate").value_or("");
    }
    return question;
}

ServiceReply AnswerService::answer(const httplib::Params& parameters) {
    auto question = questionOf(parameters);
    if (auto* reply = std::get_if<ServiceReply>(&question)) {
        return std::move(*reply);
    }
    const auto outcome = worker_.ask(std::get<nlohmann::json>(question));
    if (const auto* reply = std::get_if<nlohmann::json>(&outcome)) {
        return {200, *reply};
    }
    if (std::holds_alternative<AnswerWorker::TimedOut>(outcome)) {
        return {200, timedOutBody()};
    }
    return {500, errorBody("2000", "The computation failed; please try again")};
}

} // namespace tools
