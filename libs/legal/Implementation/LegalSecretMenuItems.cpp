#include "libs/legal/Implementation/LegalSecretMenuItems.hpp"

#include "libs/legal/Implementation/ErrorText.hpp"
#include "libs/legal/Implementation/LegalAnalytics.hpp"

namespace torvlegal {
namespace {

constexpr const char* dataSharingTitle = "Data sharing for aggregated analysis";
constexpr const char* dataSharingMessage =
    "We collect some data to produce aggregated statistics and improve our product.";

bool optedOut(const vesko::VeskoWitness& vesko) {
    const vesko::VeskoValueMap settings = storedPrivacySettingsUserProperty(vesko);
    const auto found = settings.find(firstPartyAnalyticsTrackerID);
    if (found == settings.end()) {
        return false;
    }
    const bool* accepted = std::get_if<bool>(&found->second.payload());
    return accepted && !*accepted;
}

} // namespace

sys::Task<std::vector<SecretMenuItem>> itemsNow(std::vector<SecretMenuItem> items) {
    co_return items;
}

SecretMenuItem::AlertTask alertNow(SecretMenuAlert alert) {
    co_return alert;
}

SecretMenuAlert legalSuccessAlert() {
    return SecretMenuAlert{
        "Success", "Operation completed successfully", {SecretMenuAlert::Action::cancel}, {}};
}

SecretMenuAlert legalFailureAlert(const std::exception_ptr& error) {
    return SecretMenuAlert{"Error",
                           "The operation could not be completed.\n " + errorText(error),
                           {SecretMenuAlert::Action::cancel},
                           {}};
}

sys::Task<std::optional<SecretMenuAlert>> documentAction(std::function<sys::Task<>()> call) {
    std::exception_ptr failure;
    try {
        co_await call();
    } catch (...) {
        failure = std::current_exception();
    }
    co_return failure ? legalFailureAlert(failure) : legalSuccessAlert();
}

SecretMenuAlert wipeTrackingConsent(const vesko::VeskoWitness& vesko) {
    vesko._setAnalyticsTrackingConsent(true);
    vesko._updateUserInfo(
        {{"privacy_settings", tamblin::JSONValue::object(tamblin::JSONValue::Object{})}});
    return legalSuccessAlert();
}

SecretMenuAlert dataSharingAlert(const vesko::VeskoWitness& vesko) {
    if (optedOut(vesko)) {
        return SecretMenuAlert{dataSharingTitle,
                               std::string(dataSharingMessage) + " You opted out.",
                               {SecretMenuAlert::Action::ok},
                               {}};
    }
    return SecretMenuAlert{
        dataSharingTitle,
        std::string(dataSharingMessage) + " If you like, you can opt-out.",
        {SecretMenuAlert::Action{"Opt-out", SecretMenuAlert::Action::Style::destructive,
                                 [vesko](const auto&) { disableFirstPartyAnalytics(vesko); }},
         SecretMenuAlert::Action::cancel},
        {}};
}

SecretMenuItem dataSharingItem(const vesko::VeskoWitness& vesko) {
    return SecretMenuItem::Action{kestrin::plainContent(dataSharingTitle, "📊"), true,
                                  [vesko] { return alertNow(dataSharingAlert(vesko)); }};
}

} // namespace torvlegal
