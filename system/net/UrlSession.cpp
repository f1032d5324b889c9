/*
 * Checks each request, answers GETs from the cache where the policy allows, and hands the rest to
 * a transfer loop shared by the sessions. Refusals and kept replies are posted to the executor and
 * return a default DataTask, as no transfer was started. Transfers carry their limits, executor,
 * completion and owning session with them. A cached GET wraps the caller's completion, so that the
 * reply is merged and stored before the caller sees it.
 */
#include "system/net/UrlSession.hpp"

#include "system/net/CurlTransferLoop.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace sys::net {
namespace {

using Clock = detail::Transfer::Clock;

// The cast matters: isalnum is undefined for negative values, which a plain char can hold.
bool isTokenCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

// A line break would end the field early and let the rest of the value pass as another header
// line; a zero byte would end a C string.
bool isFieldValue(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

/// The standard methods go out in upper case whatever case the caller wrote them in, since
/// servers match methods case-sensitively; any other method goes out as written.
std::string wireMethod(std::string_view method) {
    static constexpr std::array<std::string_view, 7> kStandard = {
        "GET", "HEAD", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"};
    for (std::string_view standard : kStandard) {
        // Both lengths are compared too, so "get" becomes "GET" while "gets" goes out as written.
        if (std::equal(
                method.begin(), method.end(), standard.begin(), standard.end(),
                [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; })) {
            return std::string(standard);
        }
    }
    return std::string(method);
}

/// Why `request` cannot be sent, or nothing when it can.
std::optional<UrlError> refusal(const UrlRequest& request) {
    const std::string where = request.url.redactedString();
    const auto scheme = request.url.scheme();
    if (!scheme) {
        return UrlError(UrlError::Code::unsupportedURL, where);
    }
    std::string lower(*scheme);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower != "http" && lower != "https") {
        return UrlError(UrlError::Code::unsupportedURL, where);
    }
    if (!request.url.host() || request.url.host()->empty()) {
        return UrlError(UrlError::Code::badURL, where);
    }
    if (!isToken(request.httpMethod)) {
        return UrlError(UrlError::Code::unknown, where, "the method is not a valid HTTP token");
    }
    for (const auto& [name, value] : request.headers.fields()) {
        if (!isToken(name) || !isFieldValue(value)) {
            return UrlError(UrlError::Code::unknown, where,
                            "a header field has an invalid name or a line break in its value");
        }
    }
    return std::nullopt;
}

/// A 304 carries no body, so its length must not replace the kept reply's.
bool isContentLength(std::string_view name) {
    // Must stay in lower case, since only the other side is lowered in the comparison.
    constexpr std::string_view kName = "content-length";
    return std::equal(name.begin(), name.end(), kName.begin(), kName.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

// Posts the result instead of calling the completion from within dataTask. The lambda is mutable
// so that the result can be moved out of it rather than copied.
void deliver(Executor& executor, UrlSession::Completion completion, DataTaskResult result) {
    executor.post([completion = std::move(completion), result = std::move(result)]() mutable {
        completion(std::move(result));
    });
}

Clock::duration toClock(UrlSessionConfiguration::Seconds seconds) {
    return std::chrono::duration_cast<Clock::duration>(seconds);
}

} // namespace

UrlSession::UrlSession(UrlSessionConfiguration configuration, Executor& delegateQueue)
    : configuration_(configuration)
    , delegateQueue_(delegateQueue)
    , loop_(detail::CurlTransferLoop::shared()) {}

// The loop also serves other sessions, so only the transfers whose owner is this session are
// cancelled.
UrlSession::~UrlSession() {
    loop_->cancelAll(this);
}

UrlSession& UrlSession::shared() {
    // Never destroyed: completions may still be due while the process ends.
    static UrlSession* const session = new UrlSession();
    return *session;
}

DataTask UrlSession::dataTask(UrlRequest request, Completion completion) {
    return dataTask(std::move(request), delegateQueue_, std::move(completion));
}

DataTask UrlSession::dataTask(UrlRequest request, Executor& executor, Completion completion) {
    // Comes before the cache and the transfer, so both paths below only get requests that passed
    // the checks.
    if (auto error = refusal(request)) {
        deliver(executor, std::move(completion), std::move(*error));
        return DataTask();
    }
    // Compares the method as it will be sent, so a request written as "get" uses the cache as
    // well.
    if (configuration_.urlCache && wireMethod(request.httpMethod) == "GET") {
        return throughCache(std::move(request), executor, std::move(completion));
    }
    return startTransfer(std::move(request), executor, std::move(completion));
}

DataTask UrlSession::throughCache(UrlRequest request, Executor& executor, Completion completion) {
    const auto cache = configuration_.urlCache;
    const URL url = request.url;
    std::optional<CachedResponse> cached;
    // With reloadIgnoringLocalCacheData the lookup is skipped and cached stays empty, but the
    // reply is still offered to the cache at the end.
    if (request.cachePolicy != CachePolicy::reloadIgnoringLocalCacheData) {
        cached = cache->cachedResponse(url);
    }
    if (cached && (request.cachePolicy == CachePolicy::returnCacheDataElseLoad ||
                   cached->isFresh(std::chrono::system_clock::now()))) {
        deliver(executor, std::move(completion), std::move(cached->response));
        return DataTask();
    }
    // A caller that sets its own condition expects to see the 304 itself, so no validator is added
    // for it and the kept reply is dropped below.
    const bool callerIsConditional =
        request.headers.contains("If-None-Match") || request.headers.contains("If-Modified-Since");
    const bool revalidating = cached && cached->hasValidator() && !callerIsConditional;
    if (revalidating) {
        if (auto tag = cached->response.headers.value("ETag")) {
            request.headers.set("If-None-Match", *tag);
        }
        if (auto modified = cached->response.headers.value("Last-Modified")) {
            request.headers.set("If-Modified-Since", *modified);
        }
    } else {
        // The callback takes a remaining kept reply as a sign that the session asked the
        // condition. Without this reset, a 304 meant for the caller would be replaced.
        cached.reset();
    }
    // The callback holds its own copies of the cache handle and the URL and does not refer to the
    // session.
    return startTransfer(std::move(request), executor,
                         [cache, url, cached = std::move(cached),
                          completion = std::move(completion)](DataTaskResult result) mutable {
                             if (auto* response = std::get_if<HttpResponse>(&result)) {
                                 if (cached && response->statusCode == 304) {
                                     // the kept reply is still good: it answers, with the headers
                                     // renewed
                                     HttpResponse renewed = std::move(cached->response);
                                     for (const auto& [name, value] : response->headers.fields()) {
                                         // Headers of the 304 replace the kept ones of the same
                                         // name, except the length: with a kept body of 5000
                                         // bytes, a "Content-Length: 0" would contradict it.
                                         if (!isContentLength(name)) {
                                             renewed.headers.set(name, value);
                                         }
                                     }
                                     result = std::move(renewed);
                                 }
                                 // A renewed reply is stored with the current time, so its age
                                 // starts again from zero. store() itself turns away what must not
                                 // be kept, such as a 304 passed through to the caller. This must
                                 // come before the completion, which takes the result away.
                                 cache->store(url, std::get<HttpResponse>(result),
                                              std::chrono::system_clock::now());
                             }
                             completion(std::move(result));
                         });
}

DataTask UrlSession::startTransfer(UrlRequest request, Executor& executor, Completion completion) {
    auto transfer = std::make_shared<detail::Transfer>(std::move(request));
    // Read from the transfer, because request has been moved into it. All fields are set before
    // start() hands the transfer to the loop.
    transfer->method = wireMethod(transfer->request.httpMethod);
    // The request's own time-out wins over the configured one; the limit for the whole transfer
    // comes from the configuration alone.
    transfer->idleLimit = toClock(
        transfer->request.timeoutInterval.value_or(configuration_.timeoutIntervalForRequest));
    transfer->totalLimit = toClock(configuration_.timeoutIntervalForResource);
    transfer->maximumBytes = configuration_.maximumResponseBytes;
    transfer->executor = &executor;
    transfer->completion = std::move(completion);
    // The mark by which the destructor's cancelAll(this) finds this transfer.
    transfer->owner = this;
    transfer->interfacesUp = configuration_.interfacesUp;
    // getenv gives null for an unset variable; an empty one is skipped too. The configured file is
    // added after it, not in its place, so both can apply.
    if (const char* trust = std::getenv("SSL_CERT_FILE"); trust && *trust) {
        transfer->extraTrustFiles.emplace_back(trust);
    }
    if (!configuration_.trustedCertificateAuthoritiesFile.empty()) {
        transfer->extraTrustFiles.push_back(configuration_.trustedCertificateAuthoritiesFile);
    }
    // The loop gets the shared pointer first; the task then takes this function's own reference,
    // so both refer to the same transfer.
    loop_->start(transfer);
    return DataTask(std::move(transfer), loop_);
}

} // namespace sys::net
