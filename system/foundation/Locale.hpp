// Stands for the platform's locale: the user's language and region.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sys {

/// A locale identifier such as "de_DE" or "en".
struct Locale {
    std::string identifier;

    /// The user's locale: the setting VELMORA_LOCALE ("de_DE", "fr", ...), else the app
    /// language VELMORA_LANGUAGE, else "en_US".
    static Locale current();
    /// The user's preferred languages, most preferred first: the setting
    /// VELMORA_PREFERRED_LANGUAGES (comma-separated, "de-DE,en"), else the current locale's
    /// identifier with "-" between its parts.
    static std::vector<std::string> preferredLanguages();

    /// The language part of the identifier ("de" of "de_DE"); nothing when it has none.
    std::optional<std::string> languageCode() const;
    /// The region part of the identifier ("DE" of "de_DE", "US" of "en_US@calendar=x"); nothing
    /// when it has none ("en").
    std::optional<std::string> regionCode() const;
};

} // namespace sys
