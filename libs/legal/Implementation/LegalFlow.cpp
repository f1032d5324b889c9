/*
 * Runs the legal flow as coroutines: the acceptance screen first, then the tracking consent banner
 * if one is due. computeShowLegalFlowIfNeeded() decides whether anything is owed, presents the
 * screen and waits on a promise. The screen's dismissal callback starts the consent step, whose
 * completion resolves that promise, so a path that dropped the completion would leave the flow
 * waiting. Both screens are shown through the same navigation, which also determines how the
 * banner is taken away.
 */
#include "libs/legal/Implementation/LegalFlow.hpp"

#include "libs/legal/Implementation/LegalAcceptanceClient.hpp"
#include "libs/legal/Implementation/LegalAcceptanceVC.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Promise.hpp"
#include "system/ui/Animation.hpp"

namespace torvlegal {
namespace {

using Navigation = LegalAcceptanceNavigation;

// The parameters are taken by value because the coroutine is spawned and outlives the call that
// started it; references would dangle after the first suspension.
sys::Task<> consentStep(Navigation navigation, TrackingConsentClient trackingConsent,
                        std::function<void()> completion) {
    const std::optional<TrackingConsentState> cached = co_await trackingConsent.cachedState();
    // The cached state may arrive on another executor, while the code below and the completion
    // deal with screens.
    co_await sys::resumeOn(sys::mainLoop());
    if (!cached || !cached->showsBanner()) {
        completion();
        co_return;
    }
    // Held weakly, and the strong pointer ends with the inner block, so the long wait below does
    // not keep the banner alive. If the banner has gone by the time a decision arrives, the flow
    // simply completes.
    std::weak_ptr<sys::ui::ViewController> weakBanner;
    {
        const auto banner =
            std::get<TrackingConsentState::Banner>(cached->shouldShow).makeViewController();
        presentLegalFlowScreen(banner, navigation);
        weakBanner = banner;
    }
    auto states = trackingConsent.state();
    while (const auto state = co_await states.next()) {
        // States that still call for the banner carry no decision yet, so the wait goes on.
        if (state->showsBanner()) {
            continue;
        }
        const auto banner = weakBanner.lock();
        if (!banner) {
            completion();
            co_return;
        }
        // A screen presented on top of the banner has to go first; the banner follows in its
        // dismissal callback, where it may already have gone.
        if (const auto settings = banner->presentedViewController()) {
            settings->dismiss(true, [weakBanner, navigation, completion] {
                if (const auto banner = weakBanner.lock()) {
                    dismissConsentBanner(banner, navigation, completion);
                } else {
                    completion();
                }
            });
        } else {
            dismissConsentBanner(banner, navigation, completion);
        }
        co_return;
    }
    // The consent stream ended without a decision: the flow does not wait for ever.
    completion();
}

} // namespace

void presentLegalFlowScreen(const std::shared_ptr<sys::ui::ViewController>& screen,
                            const Navigation& navigation) {
    if (const auto* modal = std::get_if<Navigation::Modal>(&navigation.kind)) {
        screen->setModalPresentationStyle(sys::ui::ModalPresentationStyle::fullScreen);
        screen->setModalTransitionStyle(modal->transitionStyle);
        modal->presentingVC->present(screen, true);
    } else if (const auto* root = std::get_if<Navigation::Root>(&navigation.kind)) {
        root->window->setRootViewController(screen);
        // The new root is already in place, so the change block is empty and the transition just
        // cross-dissolves the window for 0.3 s.
        sys::ui::Animation::transition(*root->window, 0.3,
                                       sys::ui::AnimationOptions::transitionCrossDissolve, {});
    } else {
        std::get<Navigation::Custom>(navigation.kind).show(screen);
    }
}

// Returns at once; the consent step runs on the main loop and reports its end through the
// completion.
void showTrackingConsentIfNeeded(Navigation navigation, TrackingConsentClient trackingConsent,
                                 std::function<void()> completion) {
    sys::spawn(sys::mainLoop(), consentStep(std::move(navigation), std::move(trackingConsent),
                                            std::move(completion)));
}

// The order depends on the navigation. A modal banner completes through its dismissal, a root
// banner stays in the window until something replaces it, and a custom one has the completion run
// before its dismiss.
void dismissConsentBanner(const std::shared_ptr<sys::ui::ViewController>& banner,
                          const Navigation& navigation, std::function<void()> completion) {
    if (std::holds_alternative<Navigation::Modal>(navigation.kind)) {
        banner->dismiss(true, std::move(completion));
    } else if (std::holds_alternative<Navigation::Root>(navigation.kind)) {
        completion();
    } else {
        completion();
        std::get<Navigation::Custom>(navigation.kind).dismiss();
    }
}

sys::Task<> computeShowLegalFlowIfNeeded(LegalFlowInputs inputs, Navigation navigation,
                                         LegalAcceptanceConfiguration configuration,
                                         std::optional<InAppTrackingConfiguration> inAppTracking) {
    // Tracking consent is started before the checks below, so it happens even when no legal screen
    // is due.
    if (inAppTracking) {
        co_await sys::resumeOn(sys::mainLoop());
        inputs.trackingConsent.start(inAppTracking->trackersToRegister, inAppTracking->strategy,
                                     inAppTracking->uiBuilder);
    }
    // Without a cached state, or when nothing is owed, the flow ends here and the consent step is
    // not reached either.
    const std::optional<TorvLegal::State> state = inputs.cachedState();
    if (!state) {
        co_return;
    }
    const std::optional<LegalAcceptanceClient::Kind> kind =
        LegalAcceptanceClient::acceptanceKind(*state);
    if (!kind) {
        co_return;
    }
    // The app handles the first acceptance itself in this mode; updates are still shown here.
    if (configuration.supportedFlowKind ==
            LegalAcceptanceConfiguration::SupportedFlowKind::customFirstAcceptance &&
        std::holds_alternative<LegalAcceptanceClient::FirstAcceptance>(*kind)) {
        co_return;
    }
    LegalAcceptanceClient::LegalAcceptance acceptance{*kind,
                                                      LegalAcceptanceClient::legalMetadata(*state)};
    // Needed even with the switch above, which is skipped when in-app tracking is not configured.
    co_await sys::resumeOn(sys::mainLoop());
    // Copies of this promise pass through the dismissal and consent callbacks, and resolving one
    // there ends the wait at the bottom. The callbacks are mutable because resolve() is called on
    // a captured copy.
    sys::Promise<void> finished;
    const LegalAcceptanceClient::AcceptanceOperations operations{
        inputs.firstLegalAcceptance, inputs.updateTermsOfService, inputs.updatePrivacyNotice};
    const auto screen = sys::ui::make<LegalAcceptanceVC>(
        std::move(acceptance),
        [operations](LegalAcceptanceClient::Kind kind) {
            return LegalAcceptanceClient::performAcceptance(std::move(kind), operations);
        },
        inputs.skipTermsOfServiceUpdate, std::move(configuration), inputs.vesko, inputs.lurkwell,
        [navigation, trackingConsent = inputs.trackingConsent, finished]() mutable {
            showTrackingConsentIfNeeded(navigation, trackingConsent,
                                        [finished]() mutable { finished.resolve(); });
        });
    presentLegalFlowScreen(screen, navigation);
    // The task finishes after the consent step too, not just after the legal screen, so a caller
    // awaiting it can go on once both are done.
    co_await finished;
}

} // namespace torvlegal
