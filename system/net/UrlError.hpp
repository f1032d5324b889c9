// Stands for the platform's URL loading errors.
#pragma once

#include <exception>
#include <string>

namespace sys::net {

/// Why a data task ended without a response.
class UrlError : public std::exception {
public:
    /// The platform's error codes, so that callers reporting a numeric code report the same.
    enum class Code {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        notConnectedToInternet = -1009,
        httpTooManyRedirects = -1007,
        badServerResponse = -1011,
        cannotDecodeContentData = -1016,
        dataLengthExceedsMaximum = -1103,
        secureConnectionFailed = -1200,
    };

    /// `url` must already leave secrets out (see `URL::redactedString`).
    UrlError(Code code, std::string url, std::string detail = {});

    Code code() const noexcept { return code_; }
    int errorCode() const noexcept { return static_cast<int>(code_); }
    const std::string& url() const noexcept { return url_; }
    /// "UrlError(timedOut, -1001): The request timed out. (https://host/path)" plus the
    /// transport's own words when there are any.
    const char* what() const noexcept override { return description_.c_str(); }

private:
    Code code_;
    std::string url_;
    std::string description_;
};

} // namespace sys::net
