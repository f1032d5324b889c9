/*
 * Turns the legal library's text keys into strings for the user's locale. Fixed texts go through a
 * process-wide cache that fills itself at the first read of each key, and their accessors return
 * references into it. Texts that carry a count, date or name skip the cache and are built anew as
 * values, since their result depends on the argument. Both paths end in the same lookup and
 * formatting function. Accessors may be called in any order, as nothing has to be loaded
 * beforehand.
 */
#include "libs/legal/Interface/Localizable.hpp"

#include "libs/legal/Interface/ResourceBundle.hpp"
#include "system/foundation/Locale.hpp"

#include <array>
#include <map>
#include <mutex>

namespace torvlegal {
namespace {

// The fixed text of `key`, resolved at its first read and kept for the process; concurrent first
// readers resolve it once.
const std::string& fixedText(const char* key) {
    // Function-local statics are initialised once, even when several threads arrive together, so
    // the cache needs no set-up call.
    static std::mutex mutex;
    // The transparent comparator lets `find` take a string view without building a temporary
    // string for each read. Keys are the full dotted names, so equal last parts under different
    // groups stay separate entries.
    static std::map<std::string, std::string, std::less<>> texts;
    // The lock is held through the lookup and formatting too. The mutex is not recursive, so
    // nothing called from there may read a fixed text on the same thread, or it would lock twice.
    std::lock_guard lock(mutex);
    auto found = texts.find(std::string_view(key));
    if (found == texts.end()) {
        // The first read of "legal_screen.title" misses, formats the text and stores it; the
        // second finds that same string. If the lookup throws, nothing is stored and the next read
        // tries again. A locale change after the first read does not alter a stored text.
        found = texts.emplace(key, localizedLegalString(key)).first;
    }
    // The reference stays valid after the lock is released: map nodes do not move when others are
    // inserted, and entries are never erased or changed.
    return found->second;
}

} // namespace

std::string localizedLegalString(const std::string& key,
                                 std::span<const sys::FormatArgument> arguments) {
    // The locale is read on each call, so texts built with arguments follow the current one, while
    // a cached text keeps the locale of its first read. A key missing from the table is formatted
    // like any text; the keys used here contain no percent sign and come out unchanged.
    return sys::formatString(legalResourceBundle().localizedString(key, "Localizable"),
                             sys::Locale::current(), arguments);
}

const std::string& Localizable::LegalScreen::loadingLabel() {
    return fixedText("legal_screen.loading_label");
}
const std::string& Localizable::LegalScreen::title() {
    return fixedText("legal_screen.title");
}
const std::string& Localizable::LegalScreen::Alert::title() {
    return fixedText("legal_screen.alert.title");
}
const std::string& Localizable::LegalScreen::Alert::message() {
    return fixedText("legal_screen.alert.message");
}
const std::string& Localizable::LegalScreen::Alert::retry() {
    return fixedText("legal_screen.alert.retry");
}
const std::string& Localizable::LegalScreen::Alert::cancel() {
    return fixedText("legal_screen.alert.cancel");
}
const std::string& Localizable::LegalScreen::Cta::acceptAndContinue() {
    return fixedText("legal_screen.cta.accept_and_continue");
}
const std::string& Localizable::LegalScreen::Cta::agree() {
    return fixedText("legal_screen.cta.agree");
}
const std::string& Localizable::LegalScreen::Cta::gotIt() {
    return fixedText("legal_screen.cta.got_it");
}
const std::string& Localizable::LegalScreen::Intro::text() {
    return fixedText("legal_screen.intro.text");
}
// This update text takes no date, so it can be cached, unlike the two update texts below that
// insert one.
const std::string& Localizable::LegalScreen::Update::Text::pp() {
    return fixedText("legal_screen.update.text.pp");
}
const std::string& Localizable::PrivacyBanner::title() {
    return fixedText("privacy_banner.title");
}
const std::string& Localizable::PrivacyBanner::descriptionWithProfiling() {
    return fixedText("privacy_banner.description_with_profiling");
}
const std::string& Localizable::PrivacyBanner::acceptAndContinue() {
    return fixedText("privacy_banner.accept_and_continue");
}
const std::string& Localizable::PrivacyBanner::customize() {
    return fixedText("privacy_banner.customize");
}
const std::string& Localizable::PrivacyBanner::description() {
    return fixedText("privacy_banner.description");
}
// A separate text with its own key, not a variation assembled from the other descriptions; the
// caller chooses which one fits the banner.
const std::string& Localizable::PrivacyBanner::descriptionWithProfilingRefuseButtonPresent() {
    return fixedText("privacy_banner.description_with_profiling_refuse_button_present");
}
const std::string& Localizable::PrivacyBanner::refuse() {
    return fixedText("privacy_banner.refuse");
}
const std::string& Localizable::PrivacySettings::title() {
    return fixedText("privacy_settings.title");
}
const std::string& Localizable::PrivacySettings::description() {
    return fixedText("privacy_settings.description");
}
const std::string& Localizable::PrivacySettings::accept() {
    return fixedText("privacy_settings.accept");
}
const std::string& Localizable::PrivacySettings::deny() {
    return fixedText("privacy_settings.deny");
}
const std::string& Localizable::PrivacySettings::close() {
    return fixedText("privacy_settings.close");
}
const std::string& Localizable::PrivacySettings::openPrivacyPolicy() {
    return fixedText("privacy_settings.open_privacy_policy");
}
const std::string& Localizable::PrivacySettings::retention() {
    return fixedText("privacy_settings.retention");
}
const std::string& Localizable::PrivacySettings::thirdPartyPp() {
    return fixedText("privacy_settings.third_party_pp");
}
const std::string& Localizable::PrivacySettings::Analytics::title() {
    return fixedText("privacy_settings.analytics.title");
}
const std::string& Localizable::PrivacySettings::Analytics::subtitle() {
    return fixedText("privacy_settings.analytics.subtitle");
}
const std::string& Localizable::PrivacySettings::Profiling::title() {
    return fixedText("privacy_settings.profiling.title");
}
const std::string& Localizable::PrivacySettings::Profiling::subtitle() {
    return fixedText("privacy_settings.profiling.subtitle");
}
const std::string& Localizable::PrivacySettings::Technical::title() {
    return fixedText("privacy_settings.technical.title");
}
const std::string& Localizable::PrivacySettings::Technical::subtitle() {
    return fixedText("privacy_settings.technical.subtitle");
}
const std::string& Localizable::Retention::thirdParty() {
    return fixedText("retention.third_party");
}
const std::string& Localizable::Trackers::privacyPolicyLinkLabel() {
    return fixedText("trackers.privacy_policy_link_label");
}
const std::string& Localizable::Trackers::Analytics::Firebase::description() {
    return fixedText("trackers.analytics.firebase.description");
}
const std::string& Localizable::Trackers::Analytics::Apple::description() {
    return fixedText("trackers.analytics.apple.description");
}
const std::string& Localizable::Trackers::Analytics::Amplitude::description() {
    return fixedText("trackers.analytics.amplitude.description");
}
const std::string& Localizable::Trackers::Profiling::Adjust::description() {
    return fixedText("trackers.profiling.adjust.description");
}
const std::string& Localizable::Trackers::Profiling::Torv::description() {
    return fixedText("trackers.profiling.torv.description");
}
// Shares its last two key parts with the analytics description above, but the full key differs, so
// the two texts are cached apart.
const std::string& Localizable::Trackers::Profiling::Firebase::description() {
    return fixedText("trackers.profiling.firebase.description");
}
// The count goes to the formatter as given, with no range check, so zero and negative values are
// formatted too.
std::string Localizable::Calendar::nYears(std::int64_t count) {
    // The span passed on only views this array, which must therefore outlive the call; the result
    // is an independent string.
    const std::array arguments{sys::FormatArgument::integer(count)};
    return localizedLegalString("calendar.n_years", arguments);
}
std::string Localizable::Calendar::upToNMonths(std::int64_t count) {
    const std::array arguments{sys::FormatArgument::integer(count)};
    return localizedLegalString("calendar.up_to_n_months", arguments);
}
std::string Localizable::Calendar::upToNYears(std::int64_t count) {
    const std::array arguments{sys::FormatArgument::integer(count)};
    return localizedLegalString("calendar.up_to_n_years", arguments);
}
// The date must already be written out for the user, as it is inserted as text and no date
// formatting happens here. Caching would be wrong: a second call with another date has to give
// another text.
std::string Localizable::LegalScreen::Update::Text::tos(const std::string& effectiveDate) {
    const std::array arguments{sys::FormatArgument::object(effectiveDate)};
    return localizedLegalString("legal_screen.update.text.tos", arguments);
}
std::string Localizable::LegalScreen::Update::Text::ppTos(const std::string& effectiveDate) {
    const std::array arguments{sys::FormatArgument::object(effectiveDate)};
    return localizedLegalString("legal_screen.update.text.pp_tos", arguments);
}
std::string Localizable::Trackers::Profiling::Generic::description(const std::string& name) {
    // Passed as a C string, unlike the dates above, which go in as objects. The argument's kind
    // has to suit the placeholder in the table's text, so change both together.
    const std::array arguments{sys::FormatArgument::cString(name)};
    return localizedLegalString("trackers.profiling.generic.description", arguments);
}

} // namespace torvlegal
