/*
 * Builds the debug events for backend requests and app-settings extractions, and flattens an error
 * into keys for them. Both builders hand the error to describeError, which rethrows the exception
 * pointer to learn its type and then visits its cases. Errors that wrap another go on to
 * describeInvalidResponse or describeNetworkFailure, which do the same one level down. The helpers
 * write into one info object passed by reference, which finally moves into the event.
 */
#include "libs/backend/Implementation/KestrinDebugEvents.hpp"

#include "libs/backend/Implementation/Support/UTF8.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/diagnostics/ErrorCode.hpp"
#include "system/foundation/CodingError.hpp"

#include <array>

namespace kestrin {
namespace {

using tamblin::JSONValue;

// Indexed by the numeric value of AppSettingsExtractionType, so the order must match the enum:
// defaultURLOnly is 3 and gives "default_url_only". A new enumerator needs its name at the same
// position.
constexpr std::array<std::string_view, 5> extractionTypeNames{
    "cache", "setup_response_only", "default_and_overrides_urls", "default_url_only",
    "overrides_url_only"};

// Names the kind of a decoding error and the coding path where it happened. Any other exception
// gives no value, so the caller leaves the key out. The pointer must not be null, because
// rethrowing a null pointer is undefined; the caller tests it first.
std::optional<std::string> decodingErrorDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const sys::DecodingError& decoding) {
        const std::string path = sys::describe(decoding.codingPath());
        switch (decoding.kind()) {
        case sys::DecodingError::Kind::typeMismatch:
            return "typeMismatch - context: " + path;
        case sys::DecodingError::Kind::valueNotFound:
            return "valueNotFound - context: " + path;
        case sys::DecodingError::Kind::keyNotFound:
            return "keyNotFound - codingKey: " +
                   (decoding.key() ? decoding.key()->stringValue : "") + ", context: " + path;
        case sys::DecodingError::Kind::dataCorrupted:
            return "dataCorrupted - context: " + path;
        }
        // Reached only when kind() holds none of the values handled above.
        return "unknown";
    } catch (...) {
        return std::nullopt;
    }
}

// Writes the keys that describe an invalidResponseType error.
void describeInvalidResponse(const std::exception_ptr& inner, JSONValue::Object& info) {
    // These starting values stand when the inner error is not a SetupResponseError: the type stays
    // "decoding_response" and the inner error itself is tried as a decoding error.
    std::string type = "decoding_response";
    std::exception_ptr decoding = inner;
    try {
        std::rethrow_exception(inner);
    } catch (const SetupResponseError& setupError) {
        // The visitor returns the type name and, on the side, redirects which error gets
        // described. Two cases wrap an error of their own and point to it; the other three carry
        // none and set the pointer to null, which skips the description. The member is a
        // reference, so the const operators can still assign through it.
        struct Name {
            std::exception_ptr& decoding;
            std::string operator()(const SetupResponseError::InvalidJSONObject& c) const {
                decoding = c.error;
                return "invalid_json_object";
            }
            std::string
            operator()(const SetupResponseError::InvalidAppSettingsDictionary& c) const {
                decoding = c.error;
                return "invalid_app_settings_dictionary";
            }
            std::string
            operator()(const SetupResponseError::CachedSetupResponseNotComplete&) const {
                decoding = nullptr;
                return "cached_setup_response_not_complete";
            }
            std::string
            operator()(const SetupResponseError::MissingDefaultsWithOverridesURL&) const {
                decoding = nullptr;
                return "missing_defaults_with_overrides_url";
            }
            std::string operator()(const SetupResponseError::InvalidJSONDictionary&) const {
                decoding = nullptr;
                return "invalid_json_dictionary";
            }
        };
        type = std::visit(Name{decoding}, setupError.value());
    } catch (...) {
    }
    info.insert_or_assign("error_type", type);
    // The type is written in any case; the description is added only when there is an error to
    // look at and it is a decoding error.
    if (decoding) {
        if (auto description = decodingErrorDescription(decoding)) {
            info.insert_or_assign("decoding_error_description", *description);
        }
    }
}

// Settings download errors get a specific type and the URL. Everything else, including a null
// inner error, falls through to the generic "network" keys at the end.
void describeNetworkFailure(const std::exception_ptr& inner, JSONValue::Object& info) {
    try {
        // Rethrowing a null pointer is undefined, so a missing inner error skips the throw and
        // goes straight to the generic keys.
        if (inner) {
            std::rethrow_exception(inner);
        }
    } catch (const SettingsDownloadError& download) {
        struct Describe {
            JSONValue::Object& info;
            void operator()(const SettingsDownloadError::NonHTTPResponse&) const {
                info.insert_or_assign("error_type", "settings_download_non_http_response");
                info.insert_or_assign("error_description", "Non-HTTP response");
            }
            void operator()(const SettingsDownloadError::RequestFailed& c) const {
                info.insert_or_assign("error_type", "settings_download_request_failed");
                info.insert_or_assign("error_description", "Request failed with code " +
                                                               std::to_string(c.errorCode) + ": " +
                                                               c.debugDescription);
            }
            // Status 404 with the body "gone" gives "Unexpected status code 404: gone".
            void operator()(const SettingsDownloadError::UnexpectedStatusCode& c) const {
                info.insert_or_assign("error_type", "settings_download_unexpected_code");
                info.insert_or_assign("error_description", "Unexpected status code " +
                                                               std::to_string(c.statusCode) + ": " +
                                                               c.responseBody);
            }
        };
        std::visit(Describe{info}, download.value());
        info.insert_or_assign("settings_url", download.urlString());
        // Without this return the generic keys below would replace the specific ones, since
        // insert_or_assign overwrites.
        return;
    } catch (...) {
    }
    info.insert_or_assign("error_type", "network");
    info.insert_or_assign("error_description",
                          "Network request failed with error: " + debugDescription(inner));
}

// Adds the error keys; answers false when the error is not a backend client error.
bool describeError(const std::exception_ptr& error, bool withResponseBody,
                   JSONValue::Object& info) {
    // The error must not be null here; both callers check that before the call.
    try {
        std::rethrow_exception(error);
    } catch (const KestrinError& kestrinError) {
        struct Describe {
            JSONValue::Object& info;
            bool withResponseBody;
            void operator()(const KestrinError::InvalidResponseType& c) const {
                describeInvalidResponse(c.error, info);
            }
            void operator()(const KestrinError::InvalidErrorResponseType& c) const {
                info.insert_or_assign("error_type", "decoding_error");
                info.insert_or_assign("http_status_code", c.statusCode);
                // The body is added only when the caller asks for it and its bytes are valid
                // UTF-8; otherwise just this key is left out. apiRequest asks for it,
                // appSettingsExtraction does not.
                if (withResponseBody && isValidUTF8(c.responseBody)) {
                    info.insert_or_assign("response_body", sys::stringFromData(c.responseBody));
                }
            }
            void operator()(const KestrinError::InvalidRequest&) const {
                info.insert_or_assign("error_type", "request");
            }
            void operator()(const KestrinError::NetworkRequestFailed& c) const {
                describeNetworkFailure(c.error, info);
            }
            void operator()(const KestrinError::ServerErrorResponse& c) const {
                info.insert_or_assign("error_type", "server");
                // The HTTP status and the server's own code are kept under separate keys, so a 422
                // with code 100 shows both numbers.
                info.insert_or_assign("http_status_code", c.httpStatusCode);
                info.insert_or_assign("server_error_code", c.code);
            }
        };
        std::visit(Describe{info, withResponseBody}, kestrinError.value());
        return true;
    } catch (...) {
        // An error of another type lands here before anything was written, so false also means
        // that info is unchanged.
        return false;
    }
}

} // namespace

std::string_view rawValue(AppSettingsExtractionType type) {
    return extractionTypeNames[static_cast<std::size_t>(type)];
}

// The reverse of rawValue: the position of the matching name is the enum value, so "cache" at
// index 0 gives cache. The match is exact, and unknown or empty text gives no value.
std::optional<AppSettingsExtractionType> extractionTypeFromRawValue(std::string_view text) {
    for (std::size_t i = 0; i < extractionTypeNames.size(); ++i) {
        if (extractionTypeNames[i] == text) {
            return static_cast<AppSettingsExtractionType>(i);
        }
    }
    return std::nullopt;
}

std::string_view rawValue(SetupResponseChange change) {
    switch (change) {
    case SetupResponseChange::changed:
        return "changed";
    case SetupResponseChange::same:
        return "same";
    case SetupResponseChange::notPresent:
        return "not_present";
    }
    // Covers a value outside the three enumerators, which a cast could produce.
    return "not_present";
}

lurkwell::DebugEvent apiRequest(const std::string& path, bool setupResponseIsCached,
                                SetupResponseChange setupResponseChange,
                                std::optional<AppSettingsExtractionType> appSettingsExtractionType,
                                const std::exception_ptr& error) {
    // These three keys are in every API request event; the extraction type and the error keys are
    // added only when there is something to say.
    JSONValue::Object info{
        {"path", path},
        {"setup_response_is_cached", setupResponseIsCached},
        {"setup_response_change", std::string(rawValue(setupResponseChange))},
    };
    if (appSettingsExtractionType) {
        info.emplace("app_settings_extraction_type",
                     std::string(rawValue(*appSettingsExtractionType)));
    }
    if (error) {
        // The result is ignored, so an error that is not a KestrinError leaves no trace in this
        // event. The severity below stays info even when the request failed.
        describeError(error, true, info);
    }
    return lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::info, {"networking", "api"},
                                "API request", std::nullopt, std::move(info));
}

lurkwell::DebugEvent appSettingsExtraction(std::optional<AppSettingsExtractionType> type,
                                           const std::exception_ptr& error) {
    JSONValue::Object info;
    if (type) {
        info.emplace("app_settings_extraction_type", std::string(rawValue(*type)));
    }
    // Without an error the event carries no description and at most the extraction type.
    if (!error) {
        return lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::info,
                                    {"app_settings_extraction"}, std::nullopt, std::nullopt,
                                    std::move(info));
    }
    // Here, unlike in apiRequest, a foreign error is still recorded, under a key of its own. The
    // emplace cannot meet an existing error key, because describeError writes nothing when it
    // answers false.
    if (!describeError(error, false, info)) {
        info.emplace("unexpected_error", lurkwell::errorDescription(error));
    }
    return lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::error, {"app_settings_extraction"},
                                "Failed to extract the app settings", std::nullopt,
                                std::move(info));
}

} // namespace kestrin
