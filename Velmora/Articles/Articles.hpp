// The articles area's shared settings: whether the list shows its English-only notice, and the
// actions that an article page's "action://" links name.
#pragma once

#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/URL.hpp"

#include <optional>
#include <string>

namespace velmora::articles {

struct Articles {
    /// The user-defaults flag the list writes (false) when the user closes the notice.
    static constexpr const char* englishOnlyNotifyKey = "Articles.shouldShowEnglishOnlyNotify";

    /// False on a device whose language is English or unknown; otherwise the stored flag, true
    /// while none is stored.
    static bool shouldShowEnglishOnlyNotify();
    static bool shouldShowEnglishOnlyNotify(const std::optional<std::string>& languageCode,
                                            const sys::UserDefaults& defaults);

    /// "copyright" opens the source site in the in-app browser, presented over the top-most
    /// presented controller of the key window; other actions do nothing.
    static void handleAction(const std::string& action);

    /// The source site of "copyright", set once at start-up from the app's configuration. Only
    /// an https address is kept: any other leaves "copyright" doing nothing.
    static void setSourceWebsite(const sys::URL& url);
    static std::optional<sys::URL> sourceWebsite();

    /// The articles service's base URL, set once at start-up from the app's configuration;
    /// none before.
    static void setServiceBaseURL(const sys::URL& url);
    static std::optional<sys::URL> serviceBaseURL();
};

} // namespace velmora::articles
