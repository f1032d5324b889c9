/*
 * Renders the library's errors as text. Each error class's constructor stores its case and builds
 * its text once from the stored value, so what() returns a pointer into a string that the error
 * object owns. A nested error is held as an exception_ptr, and debugDescription rethrows it to
 * learn its type, so one error's text contains the text of the error inside it. KestrinError has
 * two renderings: a readable description built at construction, and a debug text built on each
 * call, which is the one used when it is nested in another error.
 */
#include "libs/backend/Interface/KestrinError.hpp"

#include "system/foundation/CodingError.hpp"

namespace kestrin {
namespace {

// The text goes in unchanged: quotes and line breaks inside it are not escaped, so the result is
// for reading and not for parsing.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Gives the kind's name followed by the path and the quoted description, for instance
// keyNotFound(codingPath: [...], debugDescription: "...").
std::string decodingErrorText(const sys::DecodingError& error) {
    std::string kind;
    switch (error.kind()) {
    case sys::DecodingError::Kind::typeMismatch:
        kind = "typeMismatch";
        break;
    case sys::DecodingError::Kind::valueNotFound:
        kind = "valueNotFound";
        break;
    case sys::DecodingError::Kind::keyNotFound:
        kind = "keyNotFound";
        break;
    case sys::DecodingError::Kind::dataCorrupted:
        kind = "dataCorrupted";
        break;
    }
    return kind + "(codingPath: [" + sys::describe(error.codingPath()) +
           "], debugDescription: " + quoted(error.debugDescription()) + ")";
}

// The visitor has one overload per alternative of Case, so adding an alternative without an
// overload here stops the build instead of giving an empty text.
std::string settingsDownloadText(const SettingsDownloadError::Case& value) {
    struct Describe {
        std::string operator()(const SettingsDownloadError::NonHTTPResponse& c) const {
            return "nonHTTPResponse(urlString: " + quoted(c.urlString) + ")";
        }
        std::string operator()(const SettingsDownloadError::RequestFailed& c) const {
            return "requestFailed(errorCode: " + std::to_string(c.errorCode) +
                   ", debugDescription: " + quoted(c.debugDescription) +
                   ", urlString: " + quoted(c.urlString) + ")";
        }
        std::string operator()(const SettingsDownloadError::UnexpectedStatusCode& c) const {
            return "unexpectedStatusCode(responseBody: " + quoted(c.responseBody) +
                   ", statusCode: " + std::to_string(c.statusCode) +
                   ", urlString: " + quoted(c.urlString) + ")";
        }
    };
    // A RequestFailed with errorCode 7, description "x" and URL "u" becomes
    // SettingsDownloadError.requestFailed(errorCode: 7, debugDescription: "x", urlString: "u").
    return "SettingsDownloadError." + std::visit(Describe{}, value);
}

std::string setupResponseText(const SetupResponseError::Case& value) {
    struct Describe {
        std::string operator()(const SetupResponseError::InvalidJSONObject& c) const {
            // The nested error is expanded in place; a null pointer is allowed and gives
            // invalidJSONObject(N/A).
            return "invalidJSONObject(" + debugDescription(c.error) + ")";
        }
        std::string operator()(const SetupResponseError::InvalidAppSettingsDictionary& c) const {
            return "invalidAppSettingsDictionary(" + debugDescription(c.error) + ")";
        }
        // This case and the next two carry no payload, so the bare name is the whole text.
        std::string operator()(const SetupResponseError::CachedSetupResponseNotComplete&) const {
            return "cachedSetupResponseNotComplete";
        }
        std::string operator()(const SetupResponseError::MissingDefaultsWithOverridesURL&) const {
            return "missingDefaultsWithOverridesURL";
        }
        std::string operator()(const SetupResponseError::InvalidJSONDictionary&) const {
            return "invalidJSONDictionary";
        }
    };
    return "SetupResponseError." + std::visit(Describe{}, value);
}

std::string describe(const KestrinError::Case& value) {
    struct Describe {
        std::string operator()(const KestrinError::InvalidResponseType& c) const {
            return "The response data from a server response couldn't be decoded: " +
                   debugDescription(c.error);
        }
        std::string operator()(const KestrinError::InvalidErrorResponseType& c) const {
            return "The error data from a server response couldn't be decoded: " +
                   debugDescription(c.error);
        }
        std::string operator()(const KestrinError::InvalidRequest& c) const {
            return "The request is invalid: " + debugDescription(c.error);
        }
        std::string operator()(const KestrinError::NetworkRequestFailed& c) const {
            // The nested error may be null here, for a reply that was not HTTP, and the text then
            // reads "Network request failed: N/A".
            return "Network request failed: " + debugDescription(c.error);
        }
        std::string operator()(const KestrinError::ServerErrorResponse& c) const {
            // Builds four labelled parts separated by line breaks. With status 404, code 12 and
            // message "x" the first two lines are "HTTP status code: 404" and "Kestrin error 12:
            // x". A missing devMessage is shown as "<nil>", so its line is present either way.
            return "HTTP status code: " + std::to_string(c.httpStatusCode) + "\n" +
                   "Kestrin error " + std::to_string(c.code) + ": " + c.message + "\n" +
                   "Dev message: " + c.devMessage.value_or("<nil>") + "\n" +
                   "Params: " + tamblin::JSONValue::object(c.otherFields).description();
        }
    };
    return std::visit(Describe{}, value);
}

} // namespace

std::string debugDescription(const std::exception_ptr& error) {
    // rethrow_exception requires a non-null pointer, so the empty case has to be answered before
    // the try block.
    if (!error) {
        return "N/A";
    }
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it lets the handlers below
        // select by type. The handler for KestrinError must stay ahead of the one for
        // std::exception, its base class, or nested errors would show their readable description
        // instead of the debug text.
        std::rethrow_exception(error);
    } catch (const KestrinError& kestrinError) {
        return kestrinError.debugText();
    } catch (const sys::DecodingError& decodingError) {
        return decodingErrorText(decodingError);
    } catch (const std::exception& other) {
        // SettingsDownloadError and SetupResponseError also arrive here, and their what() already
        // holds the case name and payload.
        return other.what();
    } catch (...) {
        return "unknown error";
    }
}

// The text is built from value_, not from the parameter, which has been moved from by then. This
// relies on value_ being declared before text_ in the class.
SettingsDownloadError::SettingsDownloadError(Case value)
    : value_(std::move(value))
    , text_(settingsDownloadText(value_)) {}

// Compiles only while every alternative has a urlString member. The explicit return type matters:
// without it the lambda would return a copy, and the caller would get a reference to a destroyed
// string. The reference is valid as long as this error lives.
const std::string& SettingsDownloadError::urlString() const {
    return std::visit([](const auto& c) -> const std::string& { return c.urlString; }, value_);
}

SetupResponseError::SetupResponseError(Case value)
    : value_(std::move(value))
    , text_(setupResponseText(value_)) {}

KestrinError::KestrinError(Case value)
    : value_(std::move(value))
    , description_(describe(value_)) {}

// Unlike the description, this names the case and leaves out the server's message, devMessage and
// other fields. A ServerErrorResponse with code 12 and status 404 gives
// KestrinError.serverErrorResponse(code: 12, httpStatusCode: 404).
std::string KestrinError::debugText() const {
    struct Describe {
        std::string operator()(const InvalidResponseType& c) const {
            return "invalidResponseType(" + debugDescription(c.error) + ")";
        }
        std::string operator()(const InvalidErrorResponseType& c) const {
            return "invalidErrorResponseType(" + debugDescription(c.error) +
                   ", statusCode: " + std::to_string(c.statusCode) + ")";
        }
        std::string operator()(const InvalidRequest& c) const {
            return "invalidRequest(" + debugDescription(c.error) + ")";
        }
        std::string operator()(const NetworkRequestFailed& c) const {
            return "networkRequestFailed(" + debugDescription(c.error) + ")";
        }
        std::string operator()(const ServerErrorResponse& c) const {
            return "serverErrorResponse(code: " + std::to_string(c.code) +
                   ", httpStatusCode: " + std::to_string(c.httpStatusCode) + ")";
        }
    };
    return "KestrinError." + std::visit(Describe{}, value_);
}

} // namespace kestrin
