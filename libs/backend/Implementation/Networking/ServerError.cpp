/*
 * Decodes a backend error body, failing if a required field is missing or has the wrong type.
 */
#include "libs/backend/Implementation/Networking/ServerError.hpp"

namespace kestrin {

ServerError::ServerError(const sys::Decoder& decoder)
    : message(decoder.decode<std::string>("message"))
    , errorCode(decoder.decode<std::int64_t>("error_code"))
    , devMessage(decoder.decodeIfPresent<std::string>("dev_message")) {
    decoder.forEachMember([this](const std::string& key, const sys::Decoder& value) {
        // Skips the named fields, so {"message", "error_code", "hint"} leaves just "hint" in
        // otherFields.
        if (key != "message" && key != "error_code" && key != "dev_message") {
            otherFields.emplace(key, value.decode<tamblin::JSONValue>());
        }
    });
}

} // namespace kestrin
