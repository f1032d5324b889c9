/*
 * Turns a posted photo into the LaTeX of its problem. The route handler passes on the two key
 * headers and the raw body; recognize checks the keys, has photoOf parse the body and decode the
 * image, gives the image to the reader, and lets problemOfReading decide whether there is a
 * problem to show. A step that fails ends the request with its own error body, so the later and
 * costlier steps see just the input that passed the earlier ones. The reader is held by reference
 * and has to outlive the service.
 */
#include "tools/services/RecognitionService.hpp"

#include "system/foundation/Base64.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "tools/services/DevelopmentKeys.hpp"
#include "tools/services/ReadProblem.hpp"

#include <chrono>

namespace tools {
namespace {

/// The bytes of a "data:image/…;base64," address, or nothing.
std::optional<sys::Data> imageBytes(const nlohmann::json& body) {
    if (!body.is_object()) {
        return std::nullopt;
    }
    for (const char* name : {"url", "src"}) {
        const auto found = body.find(name);
        if (found == body.end() || !found->is_string()) {
            continue;
        }
        const auto& address = found->get_ref<const std::string&>();
        const auto comma = address.find(',');
        // The media type and the base64 mark are looked for before the comma, so text in the
        // payload cannot match by chance. In "data:image/png;base64,iVBO" the comma is at 21 and
        // the payload starts at 22. A url that is text but has another form ends the search, and
        // src is then not tried.
        if (!address.starts_with("data:image/") || comma == std::string::npos ||
            address.substr(0, comma).find(";base64") == std::string::npos) {
            return std::nullopt;
        }
        return sys::dataFromBase64(std::string_view(address).substr(comma + 1));
    }
    return std::nullopt;
}

} // namespace

RecognitionService::RecognitionService(std::string appId, std::string appKey, ProblemReader& reader)
    : appId_(std::move(appId))
    , appKey_(std::move(appKey))
    , reader_(reader) {}

nlohmann::json RecognitionService::errorBody(const std::string& id, const std::string& message) {
    return {{"error", message}, {"error_info", {{"id", id}, {"message", message}}}};
}

ServiceMount RecognitionService::mount(httplib::Server& server) {
    // The handler captures this, so the service has to stay alive for as long as the server
    // handles requests.
    server.Post("/recognition/v3/text", [this](const httplib::Request& request,
                                               httplib::Response& response) {
        const auto started = std::chrono::steady_clock::now();
        const auto [status, body] = recognize(request.get_header_value("app_id"),
                                              request.get_header_value("app_key"), request.body);
        // The service's own time for the request (decoding, reading, mapping), so that a
        // client's measurements can tell it from its own part and the transport's.
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - started;
        response.set_header("Server-Timing", "recognition;dur=" + std::to_string(took.count()));
        replyJSON(response, status, body);
    });
    return {"recognition", "/recognition", "/recognition/v3/text",
            [](int status, const std::string& message, httplib::Response& response) {
                // A body over the limit, status 413, gets the id "http_413" this way.
                replyJSON(response, status, errorBody("http_" + std::to_string(status), message));
            }};
}

std::variant<sys::ui::Image, ServiceReply> RecognitionService::photoOf(const std::string& body) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which has to be tested
    // before it is used.
    const auto request = nlohmann::json::parse(body, nullptr, false);
    if (request.is_discarded()) {
        return ServiceReply{400, errorBody("json_syntax", "The body is not JSON")};
    }
    const auto bytes = imageBytes(request);
    if (!bytes) {
        return ServiceReply{
            400, errorBody("image_missing", "No data:image/…;base64 address in url or src")};
    }
    try {
        return sys::ui::ImageCodec::decode(*bytes);
    } catch (const sys::ui::ImageDecodingError& error) {
        const bool tooLarge = error.reason() == sys::ui::ImageDecodingError::Reason::tooLarge;
        return ServiceReply{
            400, errorBody(tooLarge ? "image_too_large" : "image_decode_error", error.what())};
    }
}

ServiceReply RecognitionService::recognize(const std::string& appId, const std::string& appKey,
                                           const std::string& body) {
    // The keys come first, so a request with wrong ones costs no decoding and no reading.
    if (!matchesKey(appId, appId_) || !matchesKey(appKey, appKey_)) {
        return {401, errorBody("http_unauthorized", "Invalid credentials")};
    }
    auto photo = photoOf(body);
    if (auto* reply = std::get_if<ServiceReply>(&photo)) {
        return std::move(*reply);
    }
    const auto reading = reader_.read(std::get<sys::ui::Image>(photo));
    const auto problem = problemOfReading(reading);
    // The status stays 200 here, so a client has to look for the error field, not the status, to
    // notice that no problem was found.
    if (problem.latex.empty()) {
        return {200, errorBody("image_no_content", "Content not found")};
    }
    return {200,
            {{"latex_simplified", problem.latex},
             {"latex_normal", problem.latex},
             {"latex_styled", problem.latex},
             {"latex_raw", problem.latex},
             {"wolfram", problem.wolfram},
             {"text", reading.text},
             {"confidence", reading.confidence}}};
}

} // namespace tools
