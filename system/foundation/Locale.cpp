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

std::optional<std::string> Locale::languageCode() const {
    const auto end = identifier.find_first_of("_-@.");
    std::string language = identifier.substr(0, end);
    if (language.empty()) {
        return std::nullopt;
    }
    return language;
}

} // namespace sys
