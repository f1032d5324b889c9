/*
 * Turns a target into a request, sends it through the provider's own session and writes one log
 * line at the start and one at the end. A target that makes no valid URL never reaches the
 * session: its error is logged and posted to the callback queue, so callers handle it in the
 * completion like a transport failure.
 */
#include "system/net/RequestProvider.hpp"

#include "system/foundation/PercentEncoding.hpp"

#include <iostream>

namespace sys::net {

namespace {

void writeToStandardError(const std::string& line) {
    std::clog << line << '\n';
}

URL withPath(URL base, const std::string& path) {
    return path.empty() ? base : base.appendingPathComponent(path);
}

} // namespace

// An empty log function is replaced here, so the other methods can call log_ without checking it.
RequestProvider::RequestProvider(UrlSessionConfiguration configuration, Executor& callbackQueue,
                                 LogLine log)
    : session_(std::make_unique<UrlSession>(std::move(configuration), callbackQueue))
    , callbackQueue_(callbackQueue)
    , log_(log ? std::move(log) : LogLine(writeToStandardError)) {}

UrlRequest RequestProvider::urlRequest(const RequestTarget& target) {
    const URL base = withPath(target.baseURL(), target.path());
    URLComponents components(base);
    const auto parameters = target.urlParameters();
    if (!parameters.empty()) {
        std::vector<URLQueryItem> encoded;
        encoded.reserve(parameters.size());
        // Names and values are encoded before they join the query, which is why they are set as
        // already encoded items. A parameter without a value stays without one instead of getting
        // an empty one.
        for (const auto& [name, value] : parameters) {
            const auto strict = URLCharacterSet::urlQueryItemStrictAllowed;
            encoded.push_back(
                {addingPercentEncoding(name, strict),
                 value ? std::optional(addingPercentEncoding(*value, strict)) : std::nullopt});
        }
        components.setPercentEncodedQueryItems(std::move(encoded));
    }
    auto url = components.url();
    if (!url) {
        throw UrlError(UrlError::Code::badURL, base.redactedString());
    }
    UrlRequest request(std::move(*url));
    request.httpMethod = target.method();
    request.headers = target.headers();
    return request;
}

DataTask RequestProvider::request(const RequestTarget& target, Completion completion) {
    std::optional<UrlRequest> request;
    try {
        request.emplace(urlRequest(target));
    } catch (const UrlError& error) {
        log_("Request failed: " + std::string(error.what()));
        callbackQueue_.post([completion = std::move(completion), error] { completion(error); });
        return {};
    }
    // Taken now because the request is moved into the session below, and the callback needs the
    // text again.
    const std::string description = request->description();
    log_("Request: " + description);
    return session_->dataTask(
        std::move(*request),
        [log = log_, description, completion = std::move(completion)](DataTaskResult result) {
            // Any HTTP status counts as a response here, so a 404 is logged with its code and
            // size, not as a failure.
            if (const auto* response = std::get_if<HttpResponse>(&result)) {
                log("Response: " + std::to_string(response->statusCode) + " " + description + " (" +
                    std::to_string(response->body.size()) + " bytes)");
            } else {
                log("Response failed: " + std::string(std::get<UrlError>(result).what()));
            }
            completion(std::move(result));
        });
}

} // namespace sys::net
