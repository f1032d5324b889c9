/*
 * Turns a path, parameters and an Environment into an HTTP request, sends it through the given
 * transport, and reports a bad base URL, a failed transfer or an error reply as a KestrinError.
 * sendBackendRequest checks the base URL before anything else, then adds headers, query and body
 * in that order and hands the finished request to executeKestrinRequest. That second step needs no
 * Environment: it judges the reply by its status alone and decodes an error body into a
 * ServerError. No state is kept here between calls.
 */
#include "libs/backend/Implementation/Networking/NetworkClient.hpp"

#include "libs/backend/Implementation/KestrinLogger.hpp"
#include "libs/backend/Implementation/Networking/Encoder/URLEncoder.hpp"
#include "libs/backend/Implementation/Networking/MalformedUrl.hpp"
#include "libs/backend/Implementation/Networking/RequestHeader.hpp"
#include "libs/backend/Implementation/Networking/ServerError.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/foundation/PercentEncoding.hpp"

#include <algorithm>
#include <cctype>

namespace kestrin {
namespace {

bool hasHTTPSScheme(const std::string& url) {
    const std::size_t colon = url.find(':');
    return colon != std::string::npos && url.compare(0, colon, "https") == 0;
}

// The base URL with the path added as its last part, joined with exactly one "/"; the query
// and fragment of the base stay at the end.
std::string appendingPathComponent(const std::string& base, const std::string& path) {
    const std::size_t tailStart = std::min(base.find('?'), base.find('#'));
    std::string head = base.substr(0, tailStart);
    const std::string tail = tailStart == std::string::npos ? "" : base.substr(tailStart);
    while (!head.empty() && head.back() == '/') {
        head.pop_back();
    }
    std::string_view component = path;
    while (!component.empty() && component.front() == '/') {
        component.remove_prefix(1);
    }
    return head + "/" +
           sys::addingPercentEncoding(component, sys::URLCharacterSet::urlUnreservedPathAllowed) +
           tail;
}

} // namespace

// Parameters are taken by value so that they live in the coroutine frame across each suspension;
// the header tasks below only hold a reference to environment.
sys::Task<sys::Data> sendBackendRequest(std::string path, HTTPRequest::Method method,
                                        std::map<std::string, std::string> queryParameters,
                                        tamblin::JSONValue::Object bodyParameters,
                                        std::map<std::string, std::string> additionalHeaders,
                                        Environment environment, HTTPTransport transport) {
    const std::string baseURL = environment.baseURL();
    if (!hasHTTPSScheme(baseURL)) {
        throw KestrinError(KestrinError::InvalidRequest{
            std::make_exception_ptr(MalformedUrl(MalformedUrl::Kind::notHTTPS, baseURL))});
    }
    URLRequest request;
    request.url = appendingPathComponent(baseURL, path);
    request.method = std::string(rawValue(method));
    request.timeout = std::chrono::seconds(60);
    for (RequestHeader header : allRequestHeaders()) {
        if (auto pair = co_await headerValue(header, environment)) {
            request.addValue(pair->second, pair->first);
        }
    }
    for (const auto& [name, value] : additionalHeaders) {
        request.addValue(value, name);
    }
    try {
        if (!queryParameters.empty()) {
            encodeURL(request, queryParameters);
        }
        if (!bodyParameters.empty()) {
            request.body = sys::JSONEncoder().encode(bodyParameters);
            // This check must follow the loop over additionalHeaders: a Content-Type given by the
            // caller is then kept, and JSON is only the default.
            if (!request.value("Content-Type")) {
                request.addValue("application/json", "Content-Type");
            }
        }
    } catch (...) {
        throw KestrinError(KestrinError::InvalidRequest{std::current_exception()});
    }
    co_return co_await executeKestrinRequest(std::move(request), std::move(transport));
}

sys::Task<sys::Data> executeKestrinRequest(URLRequest request, HTTPTransport transport) {
    kestrinLogger().debug("Will send: " + request.description());
    HTTPResponse response;
    try {
        response = co_await transport(std::move(request));
    } catch (...) {
        throw KestrinError(KestrinError::NetworkRequestFailed{std::current_exception()});
    }
    if (!response.statusCode) {
        // There is no underlying exception to carry here, so the error holds a null exception_ptr;
        // code that rethrows it must test for null first.
        throw KestrinError(KestrinError::NetworkRequestFailed{nullptr});
    }
    const int status = *response.statusCode;
    // There is no lower bound: 204 gives back its body, while 304 goes on to be decoded as an
    // error reply.
    if (status < 300) {
        co_return std::move(response.body);
    }
    // Filled inside the try but used after it, so that the catch-all below cannot swallow the
    // ServerErrorResponse and report it as InvalidErrorResponseType.
    std::optional<ServerError> serverError;
    try {
        serverError.emplace(sys::JSONDecoder().decode<ServerError>(response.body));
    } catch (...) {
        throw KestrinError(KestrinError::InvalidErrorResponseType{
            std::current_exception(), std::move(response.body), status});
    }
    throw KestrinError(
        KestrinError::ServerErrorResponse{serverError->errorCode, status, serverError->message,
                                          serverError->devMessage, serverError->otherFields});
}

} // namespace kestrin
