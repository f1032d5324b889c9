/*
 * Answers translation requests from a phrase dictionary, with English as the one source language.
 * One handler serves both GET and POST: translate checks the key, then the required parameters,
 * then the language pair, and only then looks up each text. The first check that fails decides the
 * reply, and all of them use status 400 with the vendor's error body. Errors raised by the
 * listener get the same body through the mount.
 */
#include "tools/services/TranslationService.hpp"

#include "tools/services/DevelopmentKeys.hpp"
#include "tools/services/VendorApiError.hpp"

namespace tools {
TranslationService::TranslationService(std::string apiKey, const PhraseDictionary& dictionary)
    : apiKey_(std::move(apiKey))
    , dictionary_(dictionary) {}

ServiceReply TranslationService::translate(const httplib::Params& parameters) const {
    if (!matchesKey(parameterValue(parameters, "key"), apiKey_)) {
        return {400, vendorApiError(400, "API key not valid. Please pass a valid API key.",
                                    "badRequest")};
    }
    const auto target = parameterValue(parameters, "target");
    const auto source = parameterValue(parameters, "source");
    // An empty q passes, since only its presence is counted, while an empty target is treated like
    // a missing one.
    if (target.empty() || parameters.count("q") == 0) {
        return {400, vendorApiError(400, "Required Text and Target Language", "required")};
    }
    // A missing source counts as English, in the check and in the message alike: source "fr" with
    // target "de" is refused as "fr|de", and no source with an unknown target "xx" as "en|xx".
    if ((!source.empty() && source != "en") || !dictionary_.offers(target)) {
        return {400, vendorApiError(400,
                                    "Bad language pair: " + (source.empty() ? "en" : source) + "|" +
                                        target,
                                    "invalid")};
    }
    nlohmann::json translations = nlohmann::json::array();
    // q may be repeated. Params is a multimap, which keeps equal keys in the order they were
    // added, so the translations line up with the texts sent.
    const auto [first, last] = parameters.equal_range("q");
    for (auto entry = first; entry != last; ++entry) {
        // The result is dereferenced without a test, so translate has to give a value for each
        // target that offers accepts.
        translations.push_back({{"translatedText", *dictionary_.translate(entry->second, target)},
                                {"model", parameterValue(parameters, "model").empty()
                                              ? "base"
                                              : parameterValue(parameters, "model")}});
    }
    // The doubled braces matter: with a single pair, the inner name and list would become a
    // two-element array instead of an object.
    return {200, {{"data", {{"translations", translations}}}}};
}

ServiceMount TranslationService::mount(httplib::Server& server) {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        replyJSON(response, translate(request.params));
    };
    // The library puts query parameters and URL-encoded form fields into the same params, so one
    // handler can serve both methods.
    server.Post("/translation/language/translate/v2", handler);
    server.Get("/translation/language/translate/v2", handler);
    server.Get("/translation", [this](const httplib::Request&, httplib::Response& response) {
        std::string languages;
        for (const auto& language : dictionary_.languages()) {
            languages += (languages.empty() ? "" : ", ") + language;
        }
        response.set_content(
            "A dictionary-based stand-in of the translation service for development: it "
            "translates the app's step and heading texts from English into " +
                languages +
                ", keeps the mathematics in them, and leaves every other line in English. It is "
                "not a general translator.\n",
            "text/plain; charset=utf-8");
    });
    return {"translation", "/translation", "/translation/language/translate/v2",
            [](int status, const std::string& message, httplib::Response& response) {
                replyJSON(response, status, vendorApiError(status, message, "badRequest"));
            }};
}

} // namespace tools
