/*
 * Decodes the page's answer by its "type", reading both members before judging the type, so a bad
 * "data" fails ahead of an unknown type.
 */
#include "libs/webapp/Implementation/Bridge/WebOutput.hpp"

namespace wirelet {
namespace {

std::variant<WebOutput::Success, WebOutput::Error> decodeOutput(const sys::Decoder& decoder) {
    const auto type = decoder.decode<std::string>("type");
    std::optional<AnyCodable> data;
    if (decoder.contains("data")) {
        data = decoder.decode<AnyCodable>("data");
    }
    if (type == "success") {
        return WebOutput::Success{std::move(data)};
    }
    if (type == "error") {
        std::optional<std::string> message;
        // Data of another type leaves the message absent but the answer an error, as in
        // {"type":"error","data":5}.
        if (data) {
            if (const auto* text = std::get_if<std::string>(&data->value)) {
                message = *text;
            }
        }
        return WebOutput::Error{std::move(message)};
    }
    // Adds "type" to the path, so that the error names the member that failed.
    auto path = decoder.codingPath();
    path.push_back(sys::CodingKey{"type", std::nullopt});
    throw sys::DecodingError(sys::DecodingError::Kind::dataCorrupted, std::move(path),
                             "Invalid type value");
}

} // namespace

WebOutput::WebOutput(const sys::Decoder& decoder)
    : output(decodeOutput(decoder)) {}

} // namespace wirelet
