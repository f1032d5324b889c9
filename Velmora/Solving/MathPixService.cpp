/*
 * Turns photo bytes into a JSON POST and the reply into either an equation or a MathPixError. A
 * call to recognize fetches the provider settings, builds the request and hands it to the session;
 * the outcome then passes through resultOf, which sorts out transport and status failures, and
 * parseResponse, which reads the body. Failures travel as values through the same completion as a
 * recognised problem. Services made by the default constructor share one session.
 */
#include "Velmora/Solving/MathPixService.hpp"

#include "Velmora/Configuration/AppConfigStore.hpp"
#include "Velmora/ServiceReplyLimit.hpp"
#include "system/foundation/Base64.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/MainLoop.hpp"

#include <vector>

namespace velmora {

namespace {

struct RecognitionBody {
    std::string url;

    // The image travels inside the JSON as a data URL, so "url" holds the whole photo and not an
    // address to fetch.
    void encode(sys::Encoder& encoder) const {
        encoder.encode("url", url);
        encoder.encode("formats",
                       std::vector<std::string>{"wolfram", "latex_normal", "latex_simplified",
                                                "latex_styled", "latex_raw"});
    }
};

// A missing member, a member that is not a string and a reply that is not an object all give empty
// text, so callers need only test for empty.
std::string textMember(const sys::JSONNode& reply, std::string_view key) {
    if (!reply.is_object()) {
        return {};
    }
    const auto found = reply.find(key);
    return found != reply.end() && found->is_string() ? found->get<std::string>() : std::string();
}

MathPixService::Result resultOf(const sys::net::DataTaskResult& result) {
    if (const auto* error = std::get_if<sys::net::UrlError>(&result)) {
        return MathPixError(MathPixError::Kind::transport, error->what(), error->code());
    }
    const auto& response = std::get<sys::net::HttpResponse>(result);
    // The status is judged before the body is read: a 404 whose JSON carries an "error" text still
    // ends as badStatus, without that text.
    if (response.statusCode < 200 || response.statusCode > 299) {
        return MathPixError(MathPixError::Kind::badStatus,
                            "The recognition service answered with status " +
                                std::to_string(response.statusCode));
    }
    return MathPixService::parseResponse(response.body);
}

} // namespace

// The settings are read inside the lambda, on each recognize call, so a configuration error
// surfaces there and not while the service is constructed.
MathPixService::MathPixService()
    : MathPixService(
          recognitionSession(),
          [] { return PlatformsAppConfig::shared().config.providers.mathpix; }, sys::mainLoop()) {}

// The queue is held by reference and must outlive the service.
MathPixService::MathPixService(std::shared_ptr<sys::net::UrlSession> session,
                               ProviderSettings provider, sys::Executor& mainQueue)
    : session_(std::move(session))
    , provider_(std::move(provider))
    , mainQueue_(mainQueue) {}

const std::shared_ptr<sys::net::UrlSession>& MathPixService::recognitionSession() {
    // The static is initialised once, even with concurrent first callers, so a time-out changed
    // later does not reach this session.
    static const auto session = [] {
        sys::net::UrlSessionConfiguration configuration;
        // Without a time-out value the session configuration keeps its own defaults.
        if (const auto seconds =
                AppConfigStore::recognitionTimeout(AppConfigStore::mathPixTimeout())) {
            const std::chrono::duration<double> timeout(*seconds);
            configuration.timeoutIntervalForRequest = timeout;
            configuration.timeoutIntervalForResource = timeout;
        }
        configuration.maximumResponseBytes = maximumServiceReplyBytes;
        return std::make_shared<sys::net::UrlSession>(std::move(configuration));
    }();
    return session;
}

MathPixService::Result MathPixService::parseResponse(const sys::Data& body) {
    if (body.empty()) {
        return MathPixError(MathPixError::Kind::noResponseData, "no response data");
    }
    sys::JSONNode reply;
    try {
        reply = sys::JSONDecoder::parse(sys::stringFromData(body));
    } catch (const sys::DecodingError&) {
        return MathPixError(MathPixError::Kind::notJSON,
                            "The recognition service's reply is not JSON");
    }
    // Checked before the LaTeX, so a reply with both a non-empty "error" and LaTeX counts as a
    // failure.
    if (auto error = textMember(reply, "error"); !error.empty()) {
        return MathPixError(MathPixError::Kind::service, error);
    }
    const auto equation = InputEquation::fromRecognition(textMember(reply, "latex_simplified"),
                                                         textMember(reply, "latex_raw"),
                                                         textMember(reply, "wolfram"));
    if (equation.latex.empty()) {
        return MathPixError(MathPixError::Kind::noLatex, "The photo holds no recognised problem");
    }
    return equation;
}

sys::net::DataTask MathPixService::recognize(const sys::Data& image, Completion completion) {
    std::optional<PlatformsAppConfig::MathPixProvider> provider;
    try {
        provider.emplace(provider_());
    } catch (const PlatformsAppConfig::Error& error) {
        // Posted rather than called directly, so the completion has the same queue as a real
        // reply. The message is copied because the exception is gone by the time the task runs.
        mainQueue_.post([completion = std::move(completion), message = std::string(error.what())] {
            completion(MathPixError(MathPixError::Kind::notConfigured, message));
        });
        return {};
    }
    sys::net::UrlRequest request(provider->endpoint);
    request.httpMethod = "POST";
    request.headers.set("Content-Type", "application/json");
    request.headers.set("app_id", provider->appID);
    request.headers.set("app_key", provider->apiKey);
    // Base64 writes 4 characters for every 3 bytes, so a 3 MB photo makes a body of about 4 MB.
    request.httpBody = sys::JSONEncoder().encode(
        RecognitionBody{"data:image/jpeg;base64," + sys::base64EncodedString(image)});
    // The handler captures the completion but not the service, so it does not depend on this
    // object when the reply arrives.
    return session_->dataTask(
        std::move(request), mainQueue_,
        [completion = std::move(completion)](sys::net::DataTaskResult result) {
            completion(resultOf(result));
        });
}

} // namespace velmora
