/*
 * Looks up the search text for related videos by problem type and then by language in the platform
 * app configuration. The short overload supplies the live configuration and the current language
 * to the other one, which does the checking and returns nothing at the first step that fails.
 */
#include "Velmora/Configuration/AppConfigManager.hpp"

#include "Velmora/Configuration/PlatformAppConfiguration.hpp"
#include "system/foundation/Locale.hpp"

namespace velmora {

namespace {

// Checks the whole table, not just the entry wanted, so one value of the wrong shape turns off the
// lookup for every problem type. In return, the code after it can read languages and texts without
// further type checks.
bool isTableOfTables(const sys::JSONNode& node) {
    if (!node.is_object()) {
        return false;
    }
    for (const auto& [type, languages] : node.items()) {
        if (!languages.is_object()) {
            return false;
        }
        for (const auto& [language, text] : languages.items()) {
            if (!text.is_string()) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::optional<std::string> AppConfigManager::youtubeRequest(std::string_view problemType,
                                                            const sys::JSONNode& appConfiguration,
                                                            std::string_view languageCode) {
    if (!appConfiguration.is_object()) {
        return std::nullopt;
    }
    const auto table = appConfiguration.find("youtube_request");
    if (table == appConfiguration.end() || !isTableOfTables(*table)) {
        return std::nullopt;
    }
    const auto languages = table->find(problemType);
    if (languages == table->end() || languages->empty()) {
        return std::nullopt;
    }
    const auto text = languages->find(languageCode);
    if (text == languages->end()) {
        return std::nullopt;
    }
    return text->get<std::string>();
}

std::optional<std::string> AppConfigManager::youtubeRequest(std::string_view problemType) {
    return youtubeRequest(problemType, platformAppConfiguration(),
                          sys::Locale::current().languageCode().value_or(""));
}

} // namespace velmora
