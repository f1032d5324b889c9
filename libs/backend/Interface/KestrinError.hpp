// Every failure a backend call reports, with the nested errors of the settings download and of
// the setup-response extraction. Errors travel as exceptions; nested errors as exception_ptr.
#pragma once

#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/foundation/JSONValue.hpp"
#include "system/foundation/Data.hpp"

#include <exception>
#include <optional>
#include <string>
#include <variant>

namespace kestrin {

// The debug text of any error: the case and payload of this library's errors, the kind and
// path of a decoding error, what() of other standard exceptions, "N/A" for none.
std::string debugDescription(const std::exception_ptr& error);

class SettingsDownloadError : public std::exception, public lurkwell::CodedError {
public:
    struct NonHTTPResponse {
        std::string urlString;
    };
    struct RequestFailed {
        long errorCode;
        std::string debugDescription;
        std::string urlString;
    };
    struct UnexpectedStatusCode {
        std::string responseBody;
        int statusCode;
        std::string urlString;
    };
    using Case = std::variant<NonHTTPResponse, RequestFailed, UnexpectedStatusCode>;

    explicit SettingsDownloadError(Case value);
    const Case& value() const { return value_; }
    const std::string& urlString() const;
    const char* what() const noexcept override { return text_.c_str(); }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(value_.index()); }

private:
    Case value_;
    std::string text_;
};

class SetupResponseError : public std::exception, public lurkwell::CodedError {
public:
    struct InvalidJSONObject {
        std::exception_ptr error;
    };
    struct InvalidAppSettingsDictionary {
        std::exception_ptr error;
    };
    struct CachedSetupResponseNotComplete {};
    struct MissingDefaultsWithOverridesURL {};
    struct InvalidJSONDictionary {};
    using Case = std::variant<InvalidJSONObject, InvalidAppSettingsDictionary,
                              CachedSetupResponseNotComplete, MissingDefaultsWithOverridesURL,
                              InvalidJSONDictionary>;

    explicit SetupResponseError(Case value);
    const Case& value() const { return value_; }
    const char* what() const noexcept override { return text_.c_str(); }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(value_.index()); }

private:
    Case value_;
    std::string text_;
};

class KestrinError : public std::exception, public lurkwell::CodedError {
public:
    using SettingsDownloadError = kestrin::SettingsDownloadError;
    using SetupResponseError = kestrin::SetupResponseError;

    struct InvalidResponseType {
        std::exception_ptr error;
    };
    struct InvalidErrorResponseType {
        std::exception_ptr error;
        sys::Data responseBody;
        int statusCode;
    };
    struct InvalidRequest {
        std::exception_ptr error;
    };
    struct NetworkRequestFailed {
        std::exception_ptr error; // none when the reply was not an HTTP reply
    };
    struct ServerErrorResponse {
        std::int64_t code;
        int httpStatusCode;
        std::string message;
        std::optional<std::string> devMessage;
        tamblin::JSONValue::Object otherFields;
    };
    using Case = std::variant<InvalidResponseType, InvalidErrorResponseType, InvalidRequest,
                              NetworkRequestFailed, ServerErrorResponse>;

    explicit KestrinError(Case value);
    const Case& value() const { return value_; }

    // The readable description, by case (see the .cpp); what() gives the same text.
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(value_.index()); }

    // The debug text: the case name with its payload.
    std::string debugText() const;

private:
    Case value_;
    std::string description_;
};

// Shorthands for the common nestings.
inline KestrinError invalidResponseType(const SetupResponseError::Case& inner) {
    return KestrinError(
        KestrinError::InvalidResponseType{std::make_exception_ptr(SetupResponseError(inner))});
}

} // namespace kestrin
