// Sends one text to the translation service (API version 2) and reads the translation back.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/net/UrlSession.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmora {

class TranslationApiClient {
public:
    /// What one request asks for.
    struct Request {
        std::string text;
        std::string target;
        std::string source;
        std::string format;
        std::string model;
    };
    using Completion = std::function<void(std::optional<std::string>)>;

    /// The first "translatedText" of a 2xx reply shaped as the service's, else nothing.
    static std::optional<std::string> translationOf(const sys::net::HttpResponse& response);

    /// The translation endpoint of the service's API v2.
    static const sys::URL& defaultEndpoint();

    /// A client whose session's completions run on `callbackQueue`; the header
    /// "X-Ios-Bundle-Identifier" is sent when `bundleIdentifier` is given.
    TranslationApiClient(sys::URL endpoint, std::optional<std::string> bundleIdentifier,
                         sys::Executor& callbackQueue);

    /// The process-wide client: the real endpoint, the app's bundle identifier, completions on
    /// the main queue.
    static TranslationApiClient& shared();

    /// Posts the request, the key and the texts as query items; the completion gets the first
    /// "translatedText" of a 2xx reply shaped as the service's, else nothing. Without a key no
    /// request is sent.
    void translate(const Request& request, Completion completion);

    /// The translation API key; none until the translation manager sets the configured one.
    std::optional<std::string> apiKey;

private:
    sys::URL endpoint_;
    std::optional<std::string> bundleIdentifier_;
    sys::Executor& callbackQueue_;
    std::unique_ptr<sys::net::UrlSession> session_;
};

} // namespace velmora
