/*
 * Builds an HTTP request, hands it to the shared URL session and blocks the caller until the reply
 * arrives, turning failures into typed errors. The closure made by live() adds the query items,
 * runs the body encoder and passes the finished request to perform(), which waits for the
 * completion and sorts its outcome into reply bytes or an Error. The Error factories fix the
 * message when the error is made and keep the payload beside it, so debugDescription() can later
 * render the same failure in another form.
 */
#include "libs/diagnostics/RequestExecutor.hpp"

#include "system/foundation/PercentEncoding.hpp"
#include "system/foundation/URLComponents.hpp"
#include "system/foundation/Unicode.hpp"
#include "system/net/UrlSession.hpp"
#include "system/runtime/ScopedBlockingCall.hpp"

#include <condition_variable>
#include <mutex>

namespace lurkwell {
namespace {

// Counted in bytes, not characters. It limits only the text; the error itself keeps the full body.
constexpr std::size_t maximumBodyInDescription = 1024;

// The body as text for a description: N/A when missing or not UTF-8; cut to 1 KiB at a
// character boundary.
std::string bodyText(const std::optional<sys::Data>& body) {
    if (!body) {
        return "N/A";
    }
    const std::string_view text(reinterpret_cast<const char*>(body->data()), body->size());
    if (!sys::unicode::isValidUtf8(text)) {
        return "N/A";
    }
    if (text.size() <= maximumBodyInDescription) {
        return std::string(text);
    }
    // text[cut] is the first byte left out. Bytes of the form 10xxxxxx continue a UTF-8 character,
    // so a three-byte character starting at byte 1023 makes text[1024] a continuation byte; cut
    // moves back to 1023, a lead byte, and 1023 bytes are kept. The read stays in bounds because
    // the text is longer than the limit here.
    std::size_t cut = maximumBodyInDescription;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut; // step back to the start of the character that straddles the limit
    }
    return std::string(text.substr(0, cut));
}

sys::URL withQueryItems(const sys::URL& url, const RequestExecutor::QueryItems& items) {
    // An empty map leaves the URL's own query in place, whereas a single item replaces all of it.
    if (items.empty()) {
        return url;
    }
    sys::URLComponents components(url);
    std::vector<sys::URLQueryItem> queryItems;
    for (const auto& [name, value] : items) {
        // Names and values are encoded here because the setter below expects items that are
        // already percent-encoded. The map yields them sorted by name.
        queryItems.push_back(sys::URLQueryItem{
            sys::addingPercentEncoding(name, sys::URLCharacterSet::urlQueryItemStrictAllowed),
            sys::addingPercentEncoding(value, sys::URLCharacterSet::urlQueryItemStrictAllowed)});
    }
    try {
        components.setPercentEncodedQueryItems(std::move(queryItems));
    } catch (const std::invalid_argument&) {
        // When the encoded items are refused, the request goes out with the URL as it was passed
        // in; the same happens below when the parts form no URL.
        return url;
    }
    return components.url().value_or(url);
}

// Turns the session's asynchronous task into a synchronous call. The completion writes into this
// frame's locals by reference, so the function must not leave before it has run; the wait has no
// time limit of its own and ends once a result is stored.
sys::Data perform(sys::net::UrlRequest request) {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<sys::net::DataTaskResult> result;
    sys::net::UrlSession::shared().dataTask(std::move(request), sys::globalQueue(),
                                            [&](sys::net::DataTaskResult outcome) {
                                                std::lock_guard lock(mutex);
                                                result.emplace(std::move(outcome));
                                                // Notifying under the lock keeps the waiter from
                                                // returning, and so destroying the condition
                                                // variable, while notify_one is still using it.
                                                done.notify_one();
                                            });
    std::unique_lock lock(mutex);
    const sys::ScopedBlockingCall blocking; // the engine's queue waits for the whole request
    // The predicate covers a completion that ran before the wait began, whose notification is
    // already gone, as well as spurious wake-ups.
    done.wait(lock, [&] { return result.has_value(); });
    if (auto* error = std::get_if<sys::net::UrlError>(&*result)) {
        throw RequestExecutor::Error::generic(std::make_exception_ptr(*error));
    }
    auto& response = std::get<sys::net::HttpResponse>(*result);
    // Statuses 200 to 299 pass; a 304 throws just as a 404 does, with the reply body moved into
    // the error.
    if (response.statusCode < 200 || response.statusCode >= 300) {
        throw RequestExecutor::Error::unsuccessfulResponse(response.statusCode,
                                                           std::move(response.body));
    }
    return std::move(response.body);
}

} // namespace

RequestExecutor::Error RequestExecutor::Error::generic(std::exception_ptr error) {
    Error made(Kind::generic, "A generic error was found: " + errorDescription(error));
    made.underlying_ = error;
    return made;
}

RequestExecutor::Error
RequestExecutor::Error::unsuccessfulResponse(std::int64_t statusCode,
                                             std::optional<sys::Data> responseData) {
    // The description has to be built first, because the move below hands the data over to the
    // error.
    Error made(Kind::unsuccessfulResponse, "The request failed [" + std::to_string(statusCode) +
                                               "]: " + bodyText(responseData));
    made.statusCode_ = statusCode;
    made.responseData_ = std::move(responseData);
    return made;
}

RequestExecutor::Error RequestExecutor::Error::decodingFailed(const std::string& text) {
    return Error(Kind::decodingFailed, "Failed to decode the response: " + text);
}

RequestExecutor::Error RequestExecutor::Error::unavailableResponseData() {
    return Error(Kind::unavailableResponseData, "Response data was not available");
}

RequestExecutor::Error RequestExecutor::Error::malformedResponse() {
    return Error(Kind::malformedResponse,
                 "The request was completed but the response was not available");
}

std::string RequestExecutor::Error::debugDescription() const {
    switch (kind_) {
    case Kind::generic:
        return "generic(" + errorDescription(underlying_) + ")";
    case Kind::unsuccessfulResponse:
        return "unsuccessfulResponse(statusCode: " + std::to_string(statusCode_) +
               ", responseData: " + bodyText(responseData_) + ")";
    case Kind::decodingFailed:
        // This kind stores no separate payload, so the whole message goes between the parentheses:
        // the text "x" gives "decodingFailed(Failed to decode the response: x)".
        return std::string("decodingFailed(") + what() + ")";
    case Kind::unavailableResponseData:
        return "unavailableResponseData";
    case Kind::malformedResponse:
        return "malformedResponse";
    }
    return what();
}

RequestExecutor RequestExecutor::live() {
    return RequestExecutor{[](const sys::URL& url, HTTPMethod method, const QueryItems& queryItems,
                              const std::optional<BodyEncoder>& body) {
        sys::net::UrlRequest request(withQueryItems(url, queryItems),
                                     sys::net::CachePolicy::useProtocolCachePolicy,
                                     sys::net::UrlRequest::Seconds(60));
        request.headers.set("Content-Type", "application/json");
        request.httpMethod = method == HTTPMethod::get ? "GET" : "POST";
        if (body) {
            std::string bytes;
            try {
                // The catch takes every exception type, so the caller sees an Error whatever the
                // encoder throws. An encoder that returns an empty string still sets a body.
                bytes = (*body)();
            } catch (...) {
                throw Error::generic(std::current_exception());
            }
            request.httpBody = sys::Data(bytes.begin(), bytes.end());
        }
        return perform(std::move(request));
    }};
}

} // namespace lurkwell
