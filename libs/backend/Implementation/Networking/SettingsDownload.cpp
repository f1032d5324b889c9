/*
 * Fetches a settings document with retries and checks that it is a JSON object. fetchSettingsData
 * makes one try and turns its failures into a KestrinError around a SettingsDownloadError.
 * downloadSettingsDocument repeats that try through a BackoffManager and parses the body that
 * finally arrives.
 */
#include "libs/backend/Implementation/Networking/SettingsDownload.hpp"

#include "libs/backend/Implementation/Support/UTF8.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/foundation/BackoffManager.hpp"
#include "system/foundation/JSONDecoder.hpp"

namespace kestrin {
namespace {

KestrinError downloadFailure(SettingsDownloadError::Case failure) {
    return KestrinError(KestrinError::NetworkRequestFailed{
        std::make_exception_ptr(SettingsDownloadError(std::move(failure)))});
}

} // namespace

sys::Task<sys::Data> fetchSettingsData(std::string url, HTTPTransport transport) {
    if (url.rfind("https:", 0) != 0) {
        throw downloadFailure(SettingsDownloadError::RequestFailed{
            -1, "Settings documents are fetched over https only", url});
    }
    URLRequest request;
    // Copied, not moved, because the failures below still report the URL.
    request.url = url;
    HTTPResponse response;
    try {
        response = co_await transport(std::move(request));
    } catch (const TransferError& transfer) {
        // This handler stands before the general one so that the transfer's own code is kept;
        // other exceptions are reported with -1.
        throw downloadFailure(
            SettingsDownloadError::RequestFailed{transfer.code(), transfer.what(), url});
    } catch (const std::exception& other) {
        throw downloadFailure(SettingsDownloadError::RequestFailed{-1, other.what(), url});
    }
    if (!response.statusCode) {
        throw downloadFailure(SettingsDownloadError::NonHTTPResponse{url});
    }
    const int status = *response.statusCode;
    if (status >= 200 && status <= 299) {
        co_return std::move(response.body);
    }
    // The body is quoted in the error only if it is valid UTF-8; otherwise a fixed text takes its
    // place.
    throw downloadFailure(SettingsDownloadError::UnexpectedStatusCode{
        isValidUTF8(response.body) ? sys::stringFromData(response.body) : "No response body",
        status, url});
}

sys::Task<sys::JSONNode> downloadSettingsDocument(std::string url, int maxRetries,
                                                  HTTPTransport transport) {
    // First delay, longest delay and growth factor: 0.3 s, then 0.6 s, then 1.2 s cut to 1.0 s.
    auto backoff = std::make_shared<tamblin::BackoffManager>(0.3, 1.0, 2.0);
    auto fetch = [url, transport] { return fetchSettingsData(url, transport); };
    auto retryEveryFailure = [](const std::exception_ptr&) { return true; };
    sys::Executor& executor = co_await sys::thisExecutor();
    auto fetching = tamblin::BackoffManager::retryingTask(backoff, maxRetries, retryEveryFailure,
                                                          std::move(fetch), executor);
    // Retrying ends here. Parsing comes after it, so a body that arrived but is malformed fails at
    // once and is not fetched again.
    sys::Data body = co_await fetching;
    sys::JSONNode document;
    try {
        document = sys::JSONDecoder::parse(sys::stringFromData(body));
    } catch (...) {
        throw invalidResponseType(SetupResponseError::InvalidJSONObject{std::current_exception()});
    }
    // Valid JSON such as [1] or 3 parses but is refused here.
    if (!document.is_object()) {
        throw invalidResponseType(SetupResponseError::InvalidJSONDictionary{});
    }
    co_return document;
}

} // namespace kestrin
