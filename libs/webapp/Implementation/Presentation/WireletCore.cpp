/*
 * Takes a web-app trigger from its start to its completion. setPendingTrigger stores the
 * completion and navigation, present raises the flag and shows the screen, and dismiss or
 * triggerFailed takes the completion out and hides the screen if it is up. The end then runs
 * through finishPresentation and finish on the main thread to clearState back on the actor.
 * Methods that change the state first enter the actor with co_await isolated(), while UI work
 * follows a hop to the main loop. Separately, announcements of the web library are matched with
 * those waiting for them.
 */
#include "libs/webapp/Implementation/Presentation/WireletCore.hpp"

#include "libs/webapp/Implementation/Events/LurkwellEvent.hpp"
#include "libs/webapp/Implementation/Presentation/TopMostViewController.hpp"
#include "libs/webapp/Interface/CodableVoid.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/runtime/Timer.hpp"

#include <utility>

namespace wirelet {
namespace {

using Plain = LurkwellEvent::Plain;

sys::Task<void> doNothing(bool) {
    co_return;
}

sys::Task<void> customDismiss(WireletNavigation::Custom navigation,
                              std::shared_ptr<sys::ui::ViewController> viewController,
                              std::function<void()> finishing) {
    co_await navigation.dismiss(std::move(viewController));
    finishing();
}

// The core's functions hold it weakly: the bridge that keeps them is held by the core.
using CoreFunction = WireletFunction<CodableVoid, CodableVoid>;

sys::Task<CodableVoid> callPresent(std::weak_ptr<WireletCore> weak) {
    // The locked pointer keeps the core alive until the call is done. Once the core is gone, the
    // function still answers the web app, without doing anything.
    if (const auto core = weak.lock()) {
        co_await core->present();
    }
    co_return CodableVoid{};
}
sys::Task<CodableVoid> callDismiss(std::weak_ptr<WireletCore> weak, bool value) {
    if (const auto core = weak.lock()) {
        co_await core->dismiss(value);
    }
    co_return CodableVoid{};
}
sys::Task<CodableVoid> callStarted(std::weak_ptr<WireletCore> weak) {
    if (const auto core = weak.lock()) {
        co_await core->webLibraryStarted();
    }
    co_return CodableVoid{};
}

} // namespace

std::shared_ptr<WireletCore> WireletCore::make(std::shared_ptr<ViewControllerHolder> wireletVC,
                                               WebBridge webBridge, lurkwell::Lurkwell lurkwell) {
    return std::shared_ptr<WireletCore>(
        new WireletCore(std::move(wireletVC), std::move(webBridge), std::move(lurkwell)));
}

sys::Task<void> WireletCore::expose() {
    // Needs a core already owned by a shared_ptr, as make() provides; otherwise this pointer is
    // empty and the functions do nothing.
    const std::weak_ptr<WireletCore> weak = weak_from_this();
    const std::string prefix = moduleName + ".";
    co_await webBridge_.exposeNativeFunction(
        prefix + "present",
        CoreFunction::make("present", [weak](CodableVoid) { return callPresent(weak); }));
    co_await webBridge_.exposeNativeFunction(
        prefix + "dismiss", WireletFunction<bool, CodableVoid>::make("dismiss", [weak](bool value) {
            return callDismiss(weak, value);
        }));
    co_await webBridge_.exposeNativeFunction(
        prefix + "webLibraryStarted",
        CoreFunction::make("webLibraryStarted", [weak](CodableVoid) { return callStarted(weak); }));
}

sys::Task<void> WireletCore::present() {
    co_await isolated();
    const auto viewController = wireletVC_->value();
    if (!viewController) {
        trackAssertionFailure(lurkwell_, Plain::missingWireletVC);
        co_return;
    }
    if (isWireletCurrentlyPresented_) {
        trackAssertionFailure(lurkwell_, Plain::duplicateWireletPresentation);
        co_return;
    }
    // Raised before the hop to the main thread, so a second present arriving during the hop is
    // reported as a duplicate instead of showing the screen twice.
    isWireletCurrentlyPresented_ = true;
    // A copy, since a new trigger may replace the pending navigation once this coroutine has left
    // the actor.
    const auto navigation = currentPresentationNavigationKind_;
    if (navigation && navigation->customNavigation()) {
        const auto show = navigation->customNavigation()->show;
        co_await sys::resumeOn(sys::mainLoop());
        show(viewController);
        co_return;
    }
    if (!navigation) {
        trackAssertionFailure(lurkwell_, Plain::missingNavigationKind);
    }
    co_await sys::resumeOn(sys::mainLoop());
    if (const auto top = topMostViewController()) {
        top->present(viewController, true);
        co_return;
    }
    // Nothing to present from: nothing is shown, so the screen does not count as presented.
    co_await isolated();
    isWireletCurrentlyPresented_ = false;
    trackAssertionFailure(lurkwell_, Plain::missingTopMostViewController);
}

sys::Task<void> WireletCore::dismiss(bool value) {
    co_await isolated();
    // The completion is taken at once, so it runs once however many answers follow.
    Completion completion = std::exchange(currentPresentationContinuation_, nullptr);
    if (!completion) {
        trackAssertionFailure(lurkwell_, Plain::currentPresentationContinuationIsNil);
        completion = doNothing;
    }
    // Not on display, for example when the web app answers without having called present: there is
    // nothing to hide, so the completion is scheduled directly.
    if (!isWireletCurrentlyPresented_) {
        finishPresentation(value, std::move(completion));
        co_return;
    }
    co_await hide(value, std::move(completion), currentPresentationNavigationKind_);
}

// To be called on the actor with the screen presented. The completion is handed on to run after
// the hiding, be it a custom dismissal or the view controller's own.
sys::Task<void> WireletCore::hide(bool value, Completion completion,
                                  std::optional<WireletNavigation> navigation) {
    const auto viewController = wireletVC_->value();
    if (!viewController) {
        trackAssertionFailure(lurkwell_, Plain::missingWireletVC);
        // present raises the flag only after finding a view controller, so an empty holder here
        // means it was emptied since, and the app ends.
        sys::fatal("This should never happen");
    }
    auto finishing = [self = shared_from_this(), value, completion] {
        self->finishPresentation(value, completion);
    };
    if (navigation && navigation->customNavigation()) {
        sys::spawn(sys::mainLoop(), customDismiss(*navigation->customNavigation(), viewController,
                                                  std::move(finishing)));
        co_return;
    }
    if (!navigation) {
        trackAssertionFailure(lurkwell_, Plain::missingNavigationKind);
    }
    co_await sys::resumeOn(sys::mainLoop());
    viewController->dismiss(true, std::move(finishing));
}

void WireletCore::finishPresentation(bool value, Completion completion) {
    // The generation is read here, before the completion runs. If it is 3 and the completion sets
    // a new trigger, the counter becomes 4 and clearState leaves that trigger's pair alone.
    sys::spawn(sys::mainLoop(),
               finish(shared_from_this(), value, std::move(completion), triggerGeneration_));
}

sys::Task<void> WireletCore::finish(std::shared_ptr<WireletCore> core, bool value,
                                    Completion completion, std::uint64_t generation) {
    try {
        co_await completion(value);
    } catch (...) {
        // An exception from the completion ends the app, so the state is cleared only after a
        // completion that returned normally.
        sys::fatal("The completion of a web-app trigger failed");
    }
    // Cleared without coming back to the main thread; the task keeps the core alive and ends
    // off the core's own queue.
    sys::spawn(sys::globalQueue(), clearStateOf(std::move(core), generation));
}

sys::Task<void> WireletCore::clearStateOf(std::shared_ptr<WireletCore> core,
                                          std::uint64_t generation) {
    co_await core->clearState(generation);
}

sys::Task<void> WireletCore::clearState(std::uint64_t generation) {
    co_await isolated();
    // Lowered whatever the generation. Until then a screen that was shown still counts as
    // presented, so a present made during the completion is reported as a duplicate.
    isWireletCurrentlyPresented_ = false;
    // A trigger that came while the screen went away keeps its own completion and navigation.
    if (generation == triggerGeneration_) {
        currentPresentationContinuation_ = nullptr;
        currentPresentationNavigationKind_.reset();
    }
}

sys::Task<void> WireletCore::setPendingTrigger(Completion completion,
                                               WireletNavigation navigation) {
    co_await isolated();
    ++triggerGeneration_;
    currentPresentationContinuation_ = std::move(completion);
    currentPresentationNavigationKind_ = std::move(navigation);
}

sys::Task<void> WireletCore::triggerFailed() {
    co_await isolated();
    // Unlike in dismiss, a missing completion is not reported: the screen may still need hiding,
    // and with neither there is nothing to do.
    Completion completion = std::exchange(currentPresentationContinuation_, nullptr);
    if (isWireletCurrentlyPresented_) {
        co_await hide(true, completion ? std::move(completion) : Completion(doNothing),
                      currentPresentationNavigationKind_);
    } else if (completion) {
        finishPresentation(true, std::move(completion));
    }
}

sys::Task<void> WireletCore::webLibraryStarted() {
    co_await isolated();
    webLibraryAnnounced_ = true;
    // An announcement wakes at most one waiter. A waiter that timed out is still queued, but
    // resolve returns false for it and the loop goes on: with one expired and one live waiter, the
    // second gets true and nothing is buffered.
    while (!startWaiters_.empty()) {
        auto waiter = startWaiters_.front();
        startWaiters_.pop_front();
        if (waiter.resolve(true)) {
            co_return;
        }
    }
    ++bufferedStarts_;
}

sys::Task<bool> WireletCore::nextWebLibraryStart(sys::MainLoop::Duration timeout) {
    // The time runs from the call, before the hop to the actor.
    sys::Promise<bool> waiter;
    // Timer and announcement race for the same promise, and the first to resolve it decides the
    // result.
    auto timer =
        sys::Timer::once(timeout, executor(), [waiter]() mutable { waiter.resolve(false); });
    co_await isolated();
    // A buffered announcement wins even if the timeout passed during the hop: the count drops by
    // one and the promise is not awaited.
    if (bufferedStarts_ > 0) {
        --bufferedStarts_;
        timer.cancel();
        co_return true;
    }
    startWaiters_.push_back(waiter);
    const bool started = co_await waiter;
    timer.cancel();
    co_return started;
}

sys::Task<bool> WireletCore::hasWebLibraryStarted() {
    co_await isolated();
    co_return webLibraryAnnounced_;
}

sys::Task<bool> WireletCore::isPresented() {
    co_await isolated();
    co_return isWireletCurrentlyPresented_;
}

sys::Task<bool> WireletCore::hasPendingTrigger() {
    co_await isolated();
    co_return static_cast<bool>(currentPresentationContinuation_);
}

} // namespace wirelet
