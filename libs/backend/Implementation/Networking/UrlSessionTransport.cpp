/*
 * Adapts a URL session to the HTTPTransport function type, copying each request into the session's
 * own form and its reply back.
 */
#include "libs/backend/Implementation/Networking/UrlSessionTransport.hpp"

#include "system/net/UrlError.hpp"

namespace kestrin {

namespace {

// A free coroutine, not a coroutine lambda: the session pointer and request are copied into its
// frame, so a running task does not depend on the transport object that started it.
sys::Task<HTTPResponse> send(sys::net::UrlSession* sessionPointer, URLRequest request) {
    sys::net::UrlSession& session = *sessionPointer;
    const auto url = sys::URL::fromString(request.url);
    if (!url) {
        // Text that does not parse as a URL is reported with the session's badURL code, so callers
        // handle one kind of error.
        throw TransferError(static_cast<long>(sys::net::UrlError::Code::badURL),
                            "Not a URL: " + request.url);
    }
    sys::net::UrlRequest sent(*url, sys::net::CachePolicy::useProtocolCachePolicy,
                              sys::net::UrlRequest::Seconds(request.timeout));
    sent.httpMethod = request.method;
    for (const auto& [name, value] : request.headers) {
        sent.headers.add(name, value);
    }
    sent.httpBody = std::move(request.body);
    try {
        sys::net::HttpResponse response = co_await session.data(std::move(sent));
        co_return HTTPResponse{response.statusCode, std::move(response.body)};
    } catch (const sys::net::UrlError& error) {
        throw TransferError(error.errorCode(), error.what());
    }
}

} // namespace

HTTPTransport urlSessionTransport(sys::net::UrlSession& session) {
    return [session = &session](URLRequest request) { return send(session, std::move(request)); };
}

} // namespace kestrin
