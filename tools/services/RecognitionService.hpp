// The recognition service ("/recognition/v3/text"): a JSON body whose "url" (or "src") is a
// "data:image/jpeg;base64," (or png) address of a photo, with the "app_id" and "app_key"
// headers; the reply carries the problem read from the photo:
//   {"latex_simplified", "latex_normal", "latex_styled", "latex_raw": the LaTeX,
//    "wolfram": the answer-service input, "confidence": 0…1, "text": what the OCR engine read}
// or, when nothing was read or the request is wrong, the service's error reply:
//   {"error": "<message>", "error_info": {"id": "<kind>", "message": "<message>"}}
// with status 200 for a photo without a problem, 401 for wrong keys and 400 for a body or
// image that cannot be read (an image over the codec's pixel limit included).
#pragma once

#include "tools/services/ProblemReader.hpp"
#include "tools/services/ServiceMount.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace tools {

class RecognitionService {
public:
    RecognitionService(std::string appId, std::string appKey, ProblemReader& reader);

    ServiceMount mount(httplib::Server& server);

    /// The reply to a request with these headers and body.
    ServiceReply recognize(const std::string& appId, const std::string& appKey,
                           const std::string& body);

    /// The photo of a request's body, or the service's error reply (the request reader the
    /// fuzz target drives).
    static std::variant<sys::ui::Image, ServiceReply> photoOf(const std::string& body);

    static nlohmann::json errorBody(const std::string& id, const std::string& message);

private:
    std::string appId_;
    std::string appKey_;
    ProblemReader& reader_;
};

} // namespace tools
