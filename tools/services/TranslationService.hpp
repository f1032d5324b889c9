// The translation service ("/translation/language/translate/v2", API version 2 in form): the
// query items "key", "q" (repeatable), "target", "source" ("en" or none), "format", "model";
// the reply {"data": {"translations": [{"translatedText": …, "model": …}]}}, one translation per
// "q". It translates with the phrase dictionary only: the step and heading texts the app
// sends, into the languages the app offers. "GET /translation" says so.
// Errors are the service's {"error": {"code", "message", "errors": [{"message", "domain",
// "reason"}], "status"}}: 400 for a wrong key, a missing "q" or "target", or a language pair
// it does not offer.
#pragma once

#include "tools/services/PhraseDictionary.hpp"
#include "tools/services/ServiceMount.hpp"

namespace tools {

class TranslationService {
public:
    TranslationService(std::string apiKey, const PhraseDictionary& dictionary);

    ServiceMount mount(httplib::Server& server);

    ServiceReply translate(const httplib::Params& parameters) const;

private:
    std::string apiKey_;
    const PhraseDictionary& dictionary_;
};

} // namespace tools
