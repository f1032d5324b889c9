// Why a photo was not recognised.
#pragma once

#include "system/net/UrlError.hpp"

#include <optional>
#include <stdexcept>
#include <string>

namespace velmora {

class MathPixError : public std::runtime_error {
public:
    enum class Kind {
        transport,      ///< no connection, time-out, cancel: the URL error's words
        badStatus,      ///< a status outside 200-299
        notJSON,        ///< a reply body that is not JSON
        noResponseData, ///< "no response data": an empty body
        service,        ///< the service's own "error" text
        noLatex,        ///< a reply without any LaTeX
        notConfigured,  ///< the recognition settings are missing from the configuration
    };

    MathPixError(Kind kind, const std::string& message,
                 std::optional<sys::net::UrlError::Code> urlErrorCode = std::nullopt)
        : std::runtime_error(message)
        , kind_(kind)
        , urlErrorCode_(urlErrorCode) {}

    Kind kind() const { return kind_; }
    /// The transport's code for `transport` failures (`cancelled` when the caller cancelled).
    const std::optional<sys::net::UrlError::Code>& urlErrorCode() const { return urlErrorCode_; }
    /// Whether the service did not answer within the request's time-out: a slow service, not a
    /// photo without a problem.
    bool timedOut() const {
        return kind_ == Kind::transport && urlErrorCode_ == sys::net::UrlError::Code::timedOut;
    }

private:
    Kind kind_;
    std::optional<sys::net::UrlError::Code> urlErrorCode_;
};

} // namespace velmora
