// Builds the live legal client over the backend client (generic over the app's settings), the
// legal store, the analytics and diagnostics clients, the staff menu, and the consent state
// manager and client it shares with tracking consent.
#pragma once

#include "libs/backend/Interface/Kestrin.hpp"
#include "libs/legal/Implementation/LegalRequests.hpp"
#include "libs/legal/Implementation/LegalSecretMenuItems.hpp"
#include "libs/legal/Implementation/LiveLegalClient.hpp"
#include "libs/legal/Implementation/TrackingConsentClientLive.hpp"
#include "system/runtime/AsyncStream.hpp"

#include <functional>

namespace torvlegal {

namespace detail {

// Feeds the facts of each setup response the backend client obtains into `out`.
template <class AppSettings>
sys::Task<> feedFacts(kestrin::SetupResponseStream<kestrin::SetupResponse<AppSettings>> responses,
                      sys::AsyncStream<SetupFacts>::Continuation out) {
    while (const auto response = co_await responses.next()) {
        if (out.yield(setupFacts(*response)) == sys::YieldResult::terminated) {
            co_return;
        }
    }
    out.finish();
}

} // namespace detail

// What the legal client needs of the backend client.
template <class AppSettings>
LegalBackend legalBackend(const kestrin::Kestrin<AppSettings>& kestrin,
                          sys::Executor& executor = sys::globalQueue()) {
    return LegalBackend{
        [kestrin]() -> std::optional<SetupFacts> {
            const auto response = kestrin.cachedSetupResponse();
            return response ? std::optional(setupFacts(*response)) : std::nullopt;
        },
        [kestrin, &executor] {
            auto [stream, continuation] = sys::AsyncStream<SetupFacts>::make();
            sys::spawn(executor,
                       detail::feedFacts<AppSettings>(kestrin.setupResponseStream(), continuation));
            return std::move(stream);
        },
        [kestrin](std::string privacyNoticeVersion, std::string termsVersion) {
            return acceptLegalDocuments(kestrin, privacyNoticeVersion, termsVersion);
        },
        [kestrin](std::string version) { return acceptTermsOfService(kestrin, version); },
        [kestrin](std::string version) { return acceptPrivacyNotice(kestrin, version); },
    };
}

// The legal client: its "legal" diagnostics client, its state manager over `storage`, its
// operations, and its items in the staff menu (registered before it is returned).
template <class AppSettings>
TorvLegal live(const kestrin::Kestrin<AppSettings>& kestrin,
               persistence::Storage<InternalState> storage, const vesko::VeskoWitness& vesko,
               const secretmenu::SecretMenu& secretMenu, const lurkwell::Lurkwell& lurkwell,
               std::shared_ptr<TrackingConsentStateManager> trackingConsentStateManager,
               TrackingConsentClient trackingConsentClient,
               sys::Executor& streamExecutor = sys::globalQueue()) {
    const lurkwell::Lurkwell legalLurkwell = lurkwell.pullback(std::vector<std::string>{"legal"});
    auto legalState =
        std::make_shared<LegalStateManager>(std::move(storage), legalLurkwell, streamExecutor);
    TorvLegal client = makeLiveLegalClient(
        LiveLegalDependencies{legalBackend(kestrin, streamExecutor), std::move(legalState),
                              std::move(trackingConsentStateManager), vesko, legalLurkwell,
                              std::move(trackingConsentClient), streamExecutor});
    registerLegalSecretMenuItems(secretMenu, kestrin, vesko);
    return client;
}

// The legal library's factory: the consent state manager (empty, in memory), the live consent
// client over it (opening URLs with `openURL`), and the legal client over both with its store in
// `persistence`.
template <class AppSettings>
TorvLegal live(std::function<void(const sys::URL&)> openURL,
               const kestrin::Kestrin<AppSettings>& kestrin,
               const persistenceimplementation::StatePersistence& persistence,
               const vesko::VeskoWitness& vesko, const secretmenu::SecretMenu& secretMenu,
               const lurkwell::Lurkwell& lurkwell) {
    auto consentStateManager =
        std::make_shared<TrackingConsentStateManager>(TrackingConsentInternalState{});
    TrackingConsentClient consentClient = liveTrackingConsentClient(
        std::move(openURL), kestrin, vesko, lurkwell, consentStateManager);
    return live(
        kestrin, legalStorage(persistence, lurkwell.pullback(std::vector<std::string>{"legal"})),
        vesko, secretMenu, lurkwell, std::move(consentStateManager), std::move(consentClient));
}

} // namespace torvlegal
