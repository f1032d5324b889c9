// The analytics service's refusal of an upload: its status and error code mapped onto a closed
// set of errors.
#pragma once

#include "system/foundation/Data.hpp"

#include <optional>
#include <string>
#include <variant>

namespace vesko {

struct ServerError {
    enum class Case {
        missingRequiredData,
        eventValidation,
        invalidDataFormat,
        unknown,
        replayAttack,
        invalidWicketSignature,
        malformedIdRequest
    };

    Case value = Case::unknown;
    std::string message; // the server's text, for the three 422 cases
    int statusCode = 0;  // for `unknown`

    // A status outside 200-299 and its body: codes 100-102 count only with 422, 601, 603 and
    // 604 only with 400; anything else, or a body that does not read, is `unknown`.
    static ServerError from(int statusCode, const std::optional<sys::Data>& body);

    // The three 422 cases: the service will refuse the same batch every time.
    bool isInvalidBatch() const;
    std::string displayText() const;

    friend bool operator==(const ServerError&, const ServerError&) = default;
};

// Why an upload did not go through: the service's refusal, the transport's error, or a failure
// on this side before anything was sent.
struct UploadError {
    std::variant<ServerError, std::string> reason;

    std::string description() const;
    const ServerError* serverError() const { return std::get_if<ServerError>(&reason); }
};

} // namespace vesko
