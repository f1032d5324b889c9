// Finds encyclopedia articles about a search text on the edition of the device language.
#pragma once

#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaItem.hpp"
#include "system/net/UrlSession.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class WikipediaManager {
public:
    using Completion = std::function<void(std::optional<std::vector<WikipediaItem>>,
                                          std::optional<sys::net::UrlError>)>;

    struct Settings {
        /// The site of a language edition; nothing when it cannot be formed.
        std::function<std::optional<sys::URL>(const std::string& language)> site =
            &WikipediaManager::siteOf;
        std::function<std::optional<std::string>()> languageCode;
        /// How many hits at most are handed on.
        std::function<std::int64_t()> maximumCount;
    };

    explicit WikipediaManager(Settings settings, sys::Executor& callbackQueue = sys::globalQueue());

    /// The device language, the built-in maximum count, the real encyclopedia.
    static WikipediaManager& shared();

    /// The device language code when it is a plain language tag, else "en".
    static std::string currentLanguage();
    /// The configured site (see `setConfiguredSite`), else "https://<language>.wikipedia.org";
    /// nothing for a language that is not a plain tag.
    static std::optional<sys::URL> siteOf(const std::string& language);
    /// The site that serves every language, set once at start-up from the app's configuration
    /// (the local services' encyclopedia); none keeps each language's own edition.
    static void setConfiguredSite(std::optional<sys::URL> site);

    /// Sends one search; the completion runs once, on the session's queue: the first hits up
    /// to the maximum count (an empty list for a reply that is not a search reply), or no list
    /// and the transport error when there was one (none for a status outside 200-299).
    void search(const std::string& text, Completion completion);

private:
    Settings settings_;
    std::unique_ptr<sys::net::UrlSession> session_;
};

} // namespace velmora
