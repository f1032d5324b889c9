// The legal flow that `showLegalFlowIfNeeded` runs: starts tracking consent, shows the legal
// screen the user owes as the navigation says, then the consent banner when the consent state
// asks for it, and returns once the user is done with both.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/legal/Interface/TorvLegal.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace torvlegal {

// The live client's operations and clients the flow uses.
struct LegalFlowInputs {
    TorvLegal::CachedState cachedState;
    TorvLegal::Acceptance firstLegalAcceptance;
    TorvLegal::SkipTermsOfServiceUpdate skipTermsOfServiceUpdate;
    TorvLegal::Acceptance updateTermsOfService;
    TorvLegal::Acceptance updatePrivacyNotice;
    vesko::VeskoWitness vesko;
    // The "legal" diagnostics client.
    lurkwell::Lurkwell lurkwell;
    TrackingConsentClient trackingConsent;
};

sys::Task<> computeShowLegalFlowIfNeeded(LegalFlowInputs inputs,
                                         LegalAcceptanceNavigation navigation,
                                         LegalAcceptanceConfiguration configuration,
                                         std::optional<InAppTrackingConfiguration> inAppTracking);

// Main thread: shows a screen of the flow as the navigation says (full screen over the
// presenting screen; as the window's root with a 0.3 s cross-dissolve; or handed to `show`).
void presentLegalFlowScreen(const std::shared_ptr<sys::ui::ViewController>& screen,
                            const LegalAcceptanceNavigation& navigation);

// The consent step after the legal screen: shows the banner when the consent client's cached
// state asks for it and waits for a state without it; `completion` runs once, when the user has
// decided (or at once when no banner is due, the consent stream ends, or the banner is gone).
void showTrackingConsentIfNeeded(LegalAcceptanceNavigation navigation,
                                 TrackingConsentClient trackingConsent,
                                 std::function<void()> completion);

// Takes the banner away as the navigation says: dismissed (modal), left as the root (root), or
// the completion first and then `dismiss` (custom).
void dismissConsentBanner(const std::shared_ptr<sys::ui::ViewController>& banner,
                          const LegalAcceptanceNavigation& navigation,
                          std::function<void()> completion);

} // namespace torvlegal
