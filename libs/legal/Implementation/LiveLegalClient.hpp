// The working legal client over the backend's legal facts, the legal state manager and the
// tracking-consent state manager.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/legal/Implementation/LegalState.hpp"
#include "libs/legal/Implementation/LegalStateStore.hpp"
#include "libs/legal/Interface/TorvLegal.hpp"

#include <functional>
#include <memory>
#include <string>

namespace torvlegal {

// What the legal client needs of the backend client, with the settings type left out.
struct LegalBackend {
    std::function<std::optional<SetupFacts>()> cachedFacts;
    // Subscribes before it returns.
    std::function<sys::AsyncStream<SetupFacts>()> factsStream;
    std::function<sys::Task<>(std::string privacyNoticeVersion, std::string termsVersion)>
        acceptLegalDocuments;
    std::function<sys::Task<>(std::string version)> acceptTermsOfService;
    std::function<sys::Task<>(std::string version)> acceptPrivacyNotice;
};

struct LiveLegalDependencies {
    LegalBackend backend;
    std::shared_ptr<LegalStateManager> legalState;
    std::shared_ptr<TrackingConsentStateManager> consentState;
    vesko::VeskoWitness vesko;
    // The diagnostics client pulled back under "legal".
    lurkwell::Lurkwell lurkwell;
    TrackingConsentClient trackingConsent;
    // Where the state stream's feeders run (the shared pool unless a test says otherwise).
    std::reference_wrapper<sys::Executor> streamExecutor = sys::globalQueue();
};

TorvLegal makeLiveLegalClient(LiveLegalDependencies dependencies);

} // namespace torvlegal
