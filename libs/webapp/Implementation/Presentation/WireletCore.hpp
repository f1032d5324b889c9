// Decides when the web-app screen is on display. An actor holding the trigger in progress (its
// completion and how to show and hide the screen) and whether the screen is presented; also the
// built-in module "Wirelet" whose functions the web app calls: "present", "dismiss" and
// "webLibraryStarted".
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/webapp/Implementation/Bridge/WebBridge.hpp"
#include "libs/webapp/Implementation/Presentation/ViewControllerHolder.hpp"
#include "libs/webapp/Interface/Wirelet.hpp"
#include "system/runtime/Actor.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Promise.hpp"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace wirelet {

class WireletCore : public sys::Actor, public std::enable_shared_from_this<WireletCore> {
public:
    using Completion = Wirelet::TriggerCompletion;

    static std::shared_ptr<WireletCore> make(std::shared_ptr<ViewControllerHolder> wireletVC,
                                             WebBridge webBridge, lurkwell::Lurkwell lurkwell);

    const std::string moduleName = "Wirelet";

    // Registers "present", "dismiss" and "webLibraryStarted", in order.
    sys::Task<void> expose();

    // Shows the screen as the pending navigation says (modally without one). With no view
    // controller yet, while presented, or with nothing to present from, reports and changes
    // nothing.
    sys::Task<void> present();
    // Hides the screen when presented and ends the trigger with `value`.
    sys::Task<void> dismiss(bool value);

    // A new trigger: replaces the pending completion and navigation without calling them.
    sys::Task<void> setPendingTrigger(Completion completion, WireletNavigation navigation);
    // The web app answered the trigger with an error: the pending completion gets true and the
    // pair is cleared; a screen that is up is hidden too. Nothing pending and nothing shown:
    // nothing happens.
    sys::Task<void> triggerFailed();

    // The web app announced that its library runs. Buffered until someone waits.
    sys::Task<void> webLibraryStarted();
    // Waits for the next announcement (an earlier one ends the wait at once); false when
    // `timeout` passed first, on the main loop's clock.
    sys::Task<bool> nextWebLibraryStart(sys::MainLoop::Duration timeout);
    // Whether the web app has announced itself at least once.
    sys::Task<bool> hasWebLibraryStarted();

    // For tests and the staff tools: the state of this moment.
    sys::Task<bool> isPresented();
    sys::Task<bool> hasPendingTrigger();

private:
    WireletCore(std::shared_ptr<ViewControllerHolder> wireletVC, WebBridge webBridge,
                lurkwell::Lurkwell lurkwell)
        : sys::Actor("wirelet.core")
        , webBridge_(std::move(webBridge))
        , wireletVC_(std::move(wireletVC))
        , lurkwell_(std::move(lurkwell)) {}

    // Hides the presented screen by `navigation`, then finishes with the completion.
    sys::Task<void> hide(bool value, Completion completion,
                         std::optional<WireletNavigation> navigation);
    // Runs the completion on the main thread, then clears the state.
    void finishPresentation(bool value, Completion completion);
    static sys::Task<void> finish(std::shared_ptr<WireletCore> core, bool value,
                                  Completion completion, std::uint64_t generation);
    // Clears the flag, and the pending pair unless a newer trigger came meanwhile.
    sys::Task<void> clearState(std::uint64_t generation);
    static sys::Task<void> clearStateOf(std::shared_ptr<WireletCore> core,
                                        std::uint64_t generation);

    WebBridge webBridge_;
    std::shared_ptr<ViewControllerHolder> wireletVC_;
    bool isWireletCurrentlyPresented_ = false;
    Completion currentPresentationContinuation_;
    std::optional<WireletNavigation> currentPresentationNavigationKind_;
    // Counts the triggers, so a finishing step clears only the trigger it finished.
    std::uint64_t triggerGeneration_ = 0;
    bool webLibraryAnnounced_ = false;
    int bufferedStarts_ = 0;
    std::deque<sys::Promise<bool>> startWaiters_;
    lurkwell::Lurkwell lurkwell_;
};

} // namespace wirelet
