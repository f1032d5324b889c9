// Every backend call of the live client runs inside the client's one back-off manager, is
// tracked as a failable operation with an "API request" event, and hands its reply to the
// setup-response extraction, so that any reply carrying a setup response refreshes the cache.
#pragma once

#include "libs/backend/Implementation/KestrinLogger.hpp"
#include "libs/backend/Implementation/SetupResponseExtraction.hpp"
#include "libs/foundation/BackoffManager.hpp"
#include "system/foundation/UUID.hpp"

#include <any>
#include <memory>

namespace kestrin {

// What one backend call is made of, and what it is made with.
template <class AppSettings>
struct BackendCall {
    std::string path;
    HTTPRequest::Method method = HTTPRequest::Method::get;
    std::map<std::string, std::string> queryParameters;
    tamblin::JSONValue::Object bodyParameters;
    std::map<std::string, std::string> additionalHeaders;
    NetworkClient networkClient;
    // The cached setup response when the call started (a value, not read again).
    std::optional<SetupResponse<AppSettings>> cachedSetupResponse;
    CacheSetupResponse<AppSettings> cacheSetupResponse;
    lurkwell::Lurkwell lurkwell;
    std::shared_ptr<tamblin::BackoffManager> backoffManager;
};

namespace detail {

template <class AppSettings>
sys::Task<sys::Data> sendCall(const BackendCall<AppSettings>& call) {
    co_return co_await call.networkClient._request(call.path, call.method, call.queryParameters,
                                                   call.bodyParameters, call.additionalHeaders);
}

template <class AppSettings>
void trackCallFailure(const BackendCall<AppSettings>& call, const std::string& id,
                      const std::exception_ptr& error, const char* file, const char* function) {
    kestrinLogger().error(call.path + " API call failed: " + lurkwell::errorDescription(error));
    call.lurkwell.failableOperations.trackFailed(
        apiRequest(call.path, call.cachedSetupResponse.has_value(), SetupResponseChange::notPresent,
                   std::nullopt, error),
        id, error, file, function, __LINE__);
}

inline constexpr const char* requestFile = "Kestrin/Implementation/Kestrin+Request";
inline constexpr const char* requestFunction =
    "requestWithBackOff(responseType:path:method:queryParameters:bodyParameters:additionalHeaders:"
    "networkClient:cachedSetupResponse:cacheSetupResponse:lurkwell:backoffManager:)";
inline constexpr const char* setupRequestFile = "Kestrin/Implementation/Kestrin+SetupRequest";
inline constexpr const char* setupRequestFunction =
    "requestSetupResponseWithBackOff(path:method:queryParameters:bodyParameters:additionalHeaders:"
    "networkClient:cachedSetupResponse:cacheSetupResponse:lurkwell:backoffManager:)";

template <class AppSettings>
sys::Task<std::any> attemptRequest(HTTPRequest::ResponseType responseType,
                                   BackendCall<AppSettings> call) {
    const std::string id = sys::UUID().uuidString();
    const bool isCached = call.cachedSetupResponse.has_value();
    call.lurkwell.failableOperations.trackStarted(
        apiRequest(call.path, isCached, SetupResponseChange::notPresent, std::nullopt, nullptr), id,
        requestFile, requestFunction, __LINE__);
    std::exception_ptr failure;
    sys::Data body;
    std::any value;
    try {
        body = co_await sendCall(call);
        try {
            value = responseType.decode(body);
        } catch (...) {
            throw KestrinError(KestrinError::InvalidResponseType{std::current_exception()});
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        trackCallFailure(call, id, failure, requestFile, requestFunction);
        std::rethrow_exception(failure);
    }
    // A reply that also is a setup response refreshes the cache; its failures go unreported.
    std::optional<ExtractedSetupResponse<AppSettings>> extracted;
    try {
        extracted.emplace(co_await extractAndCacheSetupResponse<AppSettings>(
            body, call.cachedSetupResponse, call.cacheSetupResponse, call.networkClient,
            lurkwell::Lurkwell::noop()));
    } catch (...) {
    }
    const std::optional<SetupResponse<AppSettings>> fresh =
        extracted ? std::optional(extracted->response) : std::nullopt;
    call.lurkwell.failableOperations.trackCompleted(
        apiRequest(call.path, isCached, setupResponseChange(call.cachedSetupResponse, fresh),
                   extracted ? std::optional(extracted->type) : std::nullopt, nullptr),
        id, requestFile, requestFunction, __LINE__);
    co_return value;
}

template <class AppSettings>
sys::Task<SetupResponse<AppSettings>> attemptSetupRequest(BackendCall<AppSettings> call) {
    const std::string id = sys::UUID().uuidString();
    const bool isCached = call.cachedSetupResponse.has_value();
    call.lurkwell.failableOperations.trackStarted(
        apiRequest(call.path, isCached, SetupResponseChange::notPresent, std::nullopt, nullptr), id,
        setupRequestFile, setupRequestFunction, __LINE__);
    std::exception_ptr failure;
    std::optional<ExtractedSetupResponse<AppSettings>> extracted;
    try {
        sys::Data body = co_await sendCall(call);
        extracted.emplace(co_await extractAndCacheSetupResponse<AppSettings>(
            std::move(body), call.cachedSetupResponse, call.cacheSetupResponse, call.networkClient,
            call.lurkwell));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        trackCallFailure(call, id, failure, setupRequestFile, setupRequestFunction);
        std::rethrow_exception(failure);
    }
    call.lurkwell.failableOperations.trackCompleted(
        apiRequest(
            call.path, isCached,
            setupResponseChange(call.cachedSetupResponse, std::optional(extracted->response)),
            extracted->type, nullptr),
        id, setupRequestFile, setupRequestFunction, __LINE__);
    co_return std::move(extracted->response);
}

} // namespace detail

// The reply decoded as the response type. A reply that is not of that type is
// invalidResponseType; send failures are thrown unchanged. Each call first waits out the
// back-off of the client's earlier failures.
template <class AppSettings>
sys::Task<std::any> requestWithBackOff(HTTPRequest::ResponseType responseType,
                                       BackendCall<AppSettings> call) {
    co_return co_await call.backoffManager->run(
        [&] { return detail::attemptRequest<AppSettings>(responseType, call); });
}

// The setup response of the reply, extracted and cached; extraction failures are failures of
// the call.
template <class AppSettings>
sys::Task<SetupResponse<AppSettings>>
requestSetupResponseWithBackOff(BackendCall<AppSettings> call) {
    co_return co_await call.backoffManager->run(
        [&] { return detail::attemptSetupRequest<AppSettings>(call); });
}

} // namespace kestrin
