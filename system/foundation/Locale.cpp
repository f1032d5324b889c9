/*
 * Finds the user's locale and languages from environment settings, read afresh on each call, and
 * cuts identifiers into language and region at their separators. An empty setting counts as unset.
 * The parts are split by position and length alone, not checked against known codes.
 */
#include "system/foundation/Locale.hpp"

#include <cstdlib>

namespace sys {

Locale Locale::current() {
    for (const char* name : {"VELMORA_LOCALE", "VELMORA_LANGUAGE"}) {
        if (const char* setting = std::getenv(name); setting && *setting) {
            return Locale{setting};
        }
    }
    return Locale{"en_US"};
}

std::vector<std::string> Locale::preferredLanguages() {
    std::vector<std::string> languages;
    if (const char* setting = std::getenv("VELMORA_PREFERRED_LANGUAGES"); setting && *setting) {
        std::string rest = setting;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            std::string language = rest.substr(0, comma);
            if (!language.empty()) {
                languages.push_back(std::move(language));
            }
            // Without the npos case, comma + 1 would wrap to 0 and the last language would be read
            // forever.
            rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        }
        return languages;
    }
    // Drops what follows "@" or ".", so "en_US@calendar=x" ends as "en-US".
    std::string identifier =
        current().identifier.substr(0, current().identifier.find_first_of("@."));
    for (char& character : identifier) {
        if (character == '_') {
            character = '-';
        }
    }
    languages.push_back(identifier);
    return languages;
}

std::optional<std::string> Locale::languageCode() const {
    const auto end = identifier.find_first_of("_-@.");
    std::string language = identifier.substr(0, end);
    if (language.empty()) {
        return std::nullopt;
    }
    return language;
}

std::optional<std::string> Locale::regionCode() const {
    const std::string base = identifier.substr(0, identifier.find_first_of("@."));
    const auto separator = base.find_first_of("_-");
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    std::string rest = base.substr(separator + 1);
    // "zh_Hant_TW": a four-letter script comes before the region
    if (const auto next = rest.find_first_of("_-"); next != std::string::npos) {
        // "Hant_TW" has its separator at 4, so "TW" is kept; "US_POSIX" has it at 2, so "US" is.
        if (next == 4) {
            rest = rest.substr(next + 1);
        } else {
            rest = rest.substr(0, next);
        }
    } else if (rest.size() == 4) {
        // A lone four-letter part, as in "zh_Hant", is a script, not a region.
        return std::nullopt;
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    return rest;
}

} // namespace sys
