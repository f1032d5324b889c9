#include "system/foundation/Locale.hpp"

#include <cstdlib>

namespace sys {

Locale Locale::current() {
    const char* setting = std::getenv("VELMORA_LOCALE");
    return Locale{setting ? setting : "en_US"};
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
