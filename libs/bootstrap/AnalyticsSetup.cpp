/*
 * Turns the app's configuration into a pair of clients, diagnostics and analytics, plus the
 * utilities built on them. Diagnostics is made first because the analytics client's start
 * dependencies take it. The disabled case returns before either factory argument is called, so a
 * test can tell the two paths apart by whether its fakes ran.
 */
#include "libs/bootstrap/AnalyticsSetup.hpp"

#include "libs/analytics/Sources/Core/VeskoDependencies.hpp"
#include "system/store/AppStore.hpp"

namespace wrapton {
namespace {

vesko::Storefront toStorefront(const sys::store::Storefront& storefront) {
    return vesko::Storefront{storefront.identifier, storefront.countryCode};
}

// Gives a function that can be called without a check. A missing integration and an integration
// with an empty `logEvent` both end in the do-nothing lambda, since calling an empty std::function
// throws std::bad_function_call.
std::function<void(const std::string&)>
firebaseMirror(const std::optional<WraptonConfiguration::FirebaseIntegration>& firebase) {
    if (firebase && firebase->logEvent) {
        return firebase->logEvent;
    }
    return [](const std::string&) {};
}

} // namespace

// A test-flight install is not `debug`, so it maps to production as well.
lurkwell::Environment diagnosticsEnvironment(const qbundle::QBundle& qBundle) {
    return qBundle.environment() == qbundle::QBundle::Environment::debug
               ? lurkwell::Environment::development()
               : lurkwell::Environment::production();
}

WraptonAnalytics makeAnalytics(
    const AnalyticsSetupInputs& inputs,
    const std::function<lurkwell::Lurkwell(const lurkwell::Lurkwell::LiveInputs&)>& makeLurkwell,
    const std::function<vesko::VeskoWitness()>& makeVesko) {
    const WraptonConfiguration& configuration = inputs.configuration;
    const auto logFirebaseEvent = firebaseMirror(configuration.firebaseIntegration);
    // Null stands for analytics switched off. The early return below is what lets the later code
    // dereference `enabled` freely.
    const auto* enabled = configuration.analyticsIntegration.enabledValue();
    if (enabled == nullptr) {
        const auto vesko = vesko::VeskoWitness::noop();
        const auto lurkwell = lurkwell::Lurkwell::noop();
        return WraptonAnalytics{vesko, lurkwell,
                                Utilities::live(vesko, lurkwell, logFirebaseEvent)};
    }

    // A configured diagnostics URL wins over the build's own environment: a debug build with a
    // custom URL reports to that URL, not to development. The staff flag goes in as a function
    // because, during the container's build, the backend client that answers it does not exist
    // yet.
    lurkwell::Lurkwell::LiveInputs lurkwellInputs{
        std::nullopt,
        configuration.torvID,
        enabled->diagnosticsBaseURL ? lurkwell::Environment::custom(*enabled->diagnosticsBaseURL)
                                    : diagnosticsEnvironment(inputs.qBundle),
        inputs.secretsStorage,
        lurkwell::UserInfo::make(
            inputs.isVorbin, [] { return false; },
            [] { return std::map<std::string, std::int64_t>{}; }),
        [](const std::string&, const std::string&, std::uint64_t) {},
        [] { return false; },
    };
    const lurkwell::Lurkwell lurkwell = makeLurkwell(lurkwellInputs);

    const vesko::VeskoWitness vesko = makeVesko();
    vesko._start(vesko::VeskoDependencies::make(
        inputs.qBundle, inputs.installedBeforeVesko, inputs.portello,
        enabled->analyticsBaseURL ? vesko::VeskoEndpoints::at(*enabled->analyticsBaseURL)
                                  : vesko::VeskoEndpoints::defaultEndpoints(),
        vesko::SessionListener::live(vesko::SessionListener::Notifications::defaultCenter()),
        vesko::BackgroundChecker::live(), vesko::BackgroundTaskScheduler::live(),
        configuration.torvID, enabled->veskoWicketKey, lurkwell,
        [] {
            // Looked up when the lambda is called, not at start, so a storefront that is not known
            // yet can still be found later.
            const auto storefront = sys::store::AppStore::shared().storefront();
            return storefront ? std::optional(toStorefront(*storefront)) : std::nullopt;
        },
        true));
    return WraptonAnalytics{vesko, lurkwell, Utilities::live(vesko, lurkwell, logFirebaseEvent)};
}

} // namespace wrapton
