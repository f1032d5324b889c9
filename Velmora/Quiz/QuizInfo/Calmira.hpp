// The promotion of the maker's other product, Calmira: where it may show (the side menu in the
// US and Canada; the quiz tab's card while the average score is below 91 % and the user has not
// closed it), its attribution link by source, and its promotion screen.
#pragma once

#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/Locale.hpp"
#include "system/foundation/URL.hpp"
#include "system/objectdb/Database.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

/// The four text keys of the promotion, from the app's built-in configuration.
struct CalmiraMarlow {
    std::string titleKey = "calmira.title";
    std::string descriptionKey = "calmira.description";
    std::string actionKey = "calmira.action";
    std::string bannerKey = "calmira.quiz";

    /// The "Calmira" object of a configuration text; the default keys when it is missing or
    /// lacks any of the four texts.
    static CalmiraMarlow fromConfiguration(std::string_view configuration);
    /// The keys in use: filled from the built-in configuration on first read.
    static CalmiraMarlow& current();
};

namespace Calmira {

enum class Source { settings, quiz, deepLink };

/// "Settings", "Quizzes", "Deeplink".
std::string_view rawValue(Source source);
std::optional<Source> sourceFromRawValue(std::string_view raw);
/// The attribution link with the source's campaign ("settings", "screen", "quizzes").
sys::URL link(Source source);

/// The user-defaults key of the flag set when the user closes the quiz tab's card.
std::string closedFlagKey();

/// True when the locale's region is "US" or "CA".
bool isAvailableInRegion(const sys::Locale& locale = sys::Locale::current());
/// The quiz tab's card: available in the region, not closed, and the first statistics record
/// counts a finished quiz with an average score below 91 (truncated).
bool shouldShowInQuiz(const sys::objectdb::Database& realm,
                      const sys::UserDefaults& defaults = sys::UserDefaults::standard(),
                      const sys::Locale& locale = sys::Locale::current());

/// Opens the source's link in the in-app browser over the top presented screen, while the main
/// screen exists.
void open(Source source);
/// Presents the promotion screen (in the card container on an iPad) over the top presented
/// screen, once the main screen has been set up.
void presentScreen(Source source);

} // namespace Calmira

} // namespace velmora
