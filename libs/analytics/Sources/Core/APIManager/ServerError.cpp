/*
 * Maps a refused upload's status and JSON body to one error value and turns that value into text
 * for the log. The body is decoded first, then the status picks which set of codes applies.
 * UploadError passes on a server refusal's text and otherwise gives its own string.
 */
#include "libs/analytics/Sources/Core/APIManager/ServerError.hpp"

#include "system/foundation/JSONDecoder.hpp"

namespace vesko {
namespace {

struct ServerErrorBody {
    std::int64_t errorCode;
    std::string errorDescription;

    explicit ServerErrorBody(const sys::Decoder& decoder)
        : errorCode(decoder.decode<std::int64_t>("error_code"))
        , errorDescription(decoder.decode<std::string>("message")) {}
};

} // namespace

ServerError ServerError::from(int statusCode, const std::optional<sys::Data>& body) {
    // Only this case keeps the status; recognised codes store 0, so comparing two of them never
    // depends on it.
    const ServerError unknownError{Case::unknown, {}, statusCode};
    if (!body) {
        return unknownError;
    }
    std::optional<ServerErrorBody> decoded;
    try {
        decoded = sys::JSONDecoder().decode<ServerErrorBody>(*body);
    } catch (const sys::DecodingError&) {
        // A 422 whose body cannot be decoded ends here, so it does not count as an invalid batch.
        return unknownError;
    }
    if (statusCode == 422) {
        switch (decoded->errorCode) {
        case 100:
            return {Case::missingRequiredData, decoded->errorDescription, 0};
        case 101:
            return {Case::eventValidation, decoded->errorDescription, 0};
        case 102:
            return {Case::invalidDataFormat, decoded->errorDescription, 0};
        default:
            return unknownError;
        }
    }
    // These cases drop the server's message: status 400 with code 601 gives replayAttack and empty
    // text, while 400 with code 100 gives unknown with status 400.
    if (statusCode == 400) {
        switch (decoded->errorCode) {
        case 601:
            return {Case::replayAttack, {}, 0};
        case 603:
            return {Case::invalidWicketSignature, {}, 0};
        case 604:
            return {Case::malformedIdRequest, {}, 0};
        default:
            return unknownError;
        }
    }
    return unknownError;
}

bool ServerError::isInvalidBatch() const {
    return value == Case::missingRequiredData || value == Case::eventValidation ||
           value == Case::invalidDataFormat;
}

std::string ServerError::displayText() const {
    switch (value) {
    case Case::missingRequiredData:
        return "Missing a required data: " + message;
    case Case::eventValidation:
        return "Failed event validation: " + message;
    case Case::invalidDataFormat:
        return "Invalid data format: " + message;
    case Case::unknown:
        return "Unknown error with code: " + std::to_string(statusCode);
    case Case::replayAttack:
        return "Reply attack detected";
    case Case::invalidWicketSignature:
        return "Invalid Wicket signature";
    case Case::malformedIdRequest:
        return "Malformed Id request";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return {};
}

std::string UploadError::description() const {
    if (const auto* server = serverError()) {
        return server->displayText();
    }
    // The variant holds the string whenever it holds no ServerError.
    return std::get<std::string>(reason);
}

} // namespace vesko
