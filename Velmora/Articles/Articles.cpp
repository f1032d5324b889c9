#include "Velmora/Articles/Articles.hpp"

#include "system/foundation/Locale.hpp"
#include "system/mail/SafariViewController.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"

namespace velmora::articles {

namespace {

std::optional<sys::URL>& storedSourceWebsite() {
    static std::optional<sys::URL> url;
    return url;
}

std::optional<sys::URL>& storedServiceBaseURL() {
    static std::optional<sys::URL> url;
    return url;
}

} // namespace

void Articles::setServiceBaseURL(const sys::URL& url) {
    storedServiceBaseURL() = url;
}

std::optional<sys::URL> Articles::serviceBaseURL() {
    return storedServiceBaseURL();
}

bool Articles::shouldShowEnglishOnlyNotify() {
    return shouldShowEnglishOnlyNotify(sys::Locale::current().languageCode(),
                                       sys::UserDefaults::standard());
}

bool Articles::shouldShowEnglishOnlyNotify(const std::optional<std::string>& languageCode,
                                           const sys::UserDefaults& defaults) {
    if (!languageCode || *languageCode == "en") {
        return false;
    }
    // A stored value that does not read as a bool counts as true, like a missing one.
    const auto stored = defaults.object(englishOnlyNotifyKey);
    return stored ? stored->as<bool>().value_or(true) : true;
}

void Articles::setSourceWebsite(const sys::URL& url) {
    if (url.scheme() == "https" && url.host()) {
        storedSourceWebsite() = url;
    } else {
        // A rejected address also clears one accepted earlier.
        storedSourceWebsite().reset();
    }
}

std::optional<sys::URL> Articles::sourceWebsite() {
    return storedSourceWebsite();
}

void Articles::handleAction(const std::string& action) {
    if (action != "copyright") {
        return;
    }
    const auto site = sourceWebsite();
    const auto window = sys::ui::Application::shared().keyWindow();
    if (!site || !window || !window->rootViewController()) {
        return;
    }
    auto top = window->rootViewController();
    // Walks to the end of the presentation chain, so the presenting controller is one that
    // presents nothing itself yet.
    while (top->presentedViewController()) {
        top = top->presentedViewController();
    }
    top->present(sys::ui::make<sys::mail::SafariViewController>(*site), true);
}

} // namespace velmora::articles
