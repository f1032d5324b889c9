// The small HTTP executor of the diagnostics service client: one request at a time, performed
// synchronously on the calling thread, its outcome mapped to RequestExecutor::Error.
#pragma once

#include "libs/diagnostics/ErrorCode.hpp"
#include "system/foundation/Data.hpp"
#include "system/foundation/URL.hpp"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace lurkwell {

struct RequestExecutor {
    enum class HTTPMethod { post, get };

    // The case order gives the numeric code: generic 0, unsuccessfulResponse 1,
    // decodingFailed 2, unavailableResponseData 3, malformedResponse 4.
    class Error : public std::runtime_error, public CodedError {
    public:
        enum class Kind {
            generic,
            unsuccessfulResponse,
            decodingFailed,
            unavailableResponseData,
            malformedResponse,
        };
        // "A generic error was found: <the error's description>"
        static Error generic(std::exception_ptr error);
        // "The request failed [<status>]: <body as UTF-8, or N/A>"; a body over 1 KiB is cut
        // to its first 1 KiB (at a character boundary) in the description.
        static Error unsuccessfulResponse(std::int64_t statusCode,
                                          std::optional<sys::Data> responseData);
        // "Failed to decode the response: <text>"
        static Error decodingFailed(const std::string& text);
        static Error unavailableResponseData();
        static Error malformedResponse();

        Kind kind() const { return kind_; }
        std::int64_t statusCode() const { return statusCode_; }
        const std::optional<sys::Data>& responseData() const { return responseData_; }
        std::exception_ptr underlyingError() const { return underlying_; }
        std::int64_t errorCode() const override { return static_cast<std::int64_t>(kind_); }
        // The case name and payload: "unsuccessfulResponse(statusCode: 500, ...)".
        std::string debugDescription() const;

    private:
        Error(Kind kind, const std::string& description)
            : std::runtime_error(description)
            , kind_(kind) {}
        Kind kind_;
        std::int64_t statusCode_ = 0;
        std::optional<sys::Data> responseData_;
        std::exception_ptr underlying_;
    };

    using QueryItems = std::map<std::string, std::string>;
    // Encodes the body; what it throws becomes a generic error and nothing is sent.
    using BodyEncoder = std::function<std::string()>;

    // Performs one request and blocks until it has finished: the reply bytes of a 2xx status,
    // else throws Error.
    std::function<sys::Data(const sys::URL& url, HTTPMethod method, const QueryItems& queryItems,
                            const std::optional<BodyEncoder>& body)>
        _syncExecute;

    sys::Data syncExecute(const sys::URL& url, HTTPMethod method, const QueryItems& queryItems,
                          const std::optional<BodyEncoder>& body = std::nullopt) const {
        return _syncExecute(url, method, queryItems, body);
    }

    // Over the process-wide URL session: query items replace the URL's query, the header
    // "Content-Type: application/json" goes with both methods, the time-out is 60 seconds.
    static RequestExecutor live();
};

} // namespace lurkwell
