/*
 * Creates the app's shared bootstrap client, fills in the configuration it is started with and
 * reads the app's settings back from it. The settings come from the client's cached setup
 * response, so they can be read only once such a response exists.
 */
#include "Velmora/AppWrapton.hpp"

#include "libs/bootstrap/BuildSettings.hpp"
#include "libs/bootstrap/WraptonLive.hpp"
#include "system/runtime/Fatal.hpp"

namespace velmora {

AppWraptonClient& appWrapton() {
    // A function-local static is initialised once, even when several threads make the first call.
    static AppWraptonClient client = wrapton::live<AppSettings>();
    return client;
}

wrapton::WraptonConfiguration makeWraptonConfiguration(const AppBuildSettings& buildSettings,
                                                       sys::sdk::AppServices& appServices) {
    using Configuration = wrapton::WraptonConfiguration;
    // The values are matched by position, so their order must follow the configuration's members.
    // Both closures hold appServices by reference, so it must outlive the configuration and its
    // copies.
    return Configuration{
        std::nullopt,
        buildSettings.appStoreID,
        "ardeno_ios",
        Configuration::CustomerSupportIntegration::disabled(),
        Configuration::FirebaseIntegration{
            [&appServices] { return appServices.appInstanceID(); },
            [&appServices](const std::string& name) { appServices.logEvent(name, {}); }},
        Configuration::KestrinIntegration::enabled(buildSettings.productionBackendURL),
        {{}, Configuration::DelegateStrategy::doNotSet},
        wrapton::buildsettings::persistenceKey(),
        Configuration::AnalyticsIntegration::enabled(buildSettings.analyticsSigningKey,
                                                     buildSettings.analyticsBaseURL,
                                                     buildSettings.diagnosticsBaseURL),
        std::nullopt,
    };
}

AppSettings appSettings(const AppWraptonClient& wrapton) {
    auto response = wrapton.kestrin().cachedSetupResponse();
    if (!response) {
        sys::fatal("Kestrin setup response is still nil. Be sure to call the Wrapton start method "
                   "first before accessing the settings.",
                   "Velmora/AppWrapton");
    }
    // Returned by value, so a caller keeps the settings as they were at this call.
    return response->settings.appSettings;
}

} // namespace velmora
