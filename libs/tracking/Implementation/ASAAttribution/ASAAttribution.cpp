/*
 * Fetches an attribution token, reports it to analytics and uses the state manager's flag to hold
 * back repeated launch events. live() packs the collaborators into one closure, and a call of it
 * starts updateAndTrack, which awaits the token source, reports that step to diagnostics and then
 * sends the analytics. The system's own source goes from requestToken to fetchToken on the global
 * queue, where a promise is settled that the waiting coroutine resumes on.
 */
#include "libs/tracking/Implementation/ASAAttribution/ASAAttribution.hpp"

#include "system/foundation/UUID.hpp"
#include "system/privacy/SearchAdsAttribution.hpp"
#include "system/runtime/Promise.hpp"
#include "system/runtime/ThreadPool.hpp"

namespace torvusertracking {
namespace {

using Token = ASAAttribution::Token;
using Trigger = ASAAttribution::Trigger;

// Takes its arguments by value: the coroutine can suspend at the source and outlive the closure
// that started it, so references could dangle.
sys::Task<> updateAndTrack(ASAAttribution::TokenSource source, vesko::VeskoWitness vesko,
                           lurkwell::Lurkwell lurkwell,
                           std::shared_ptr<TrackingStateManager> stateManager, Trigger trigger) {
    const lurkwell::DebugEvent event(lurkwell::DebugEvent::Severity::info, {"retrieve_token"});
    // The same id goes with the started event and with the completed or failed one, which ties the
    // two together.
    const std::string id = sys::UUID().uuidString();
    const auto& operations = lurkwell.failableOperations;
    operations.trackStarted(event, id, __FILE__, __func__, __LINE__);
    // Optional because Token has no default constructor. A failure is rethrown, so the value is
    // present in all the code after the try block.
    std::optional<Token> token;
    try {
        token = co_await source();
    } catch (...) {
        operations.trackFailed(event, id, std::current_exception(), __FILE__, __func__, __LINE__);
        throw;
    }
    operations.trackCompleted(event, id, __FILE__, __func__, __LINE__);
    vesko._addTechnicalEvents({"asa_attribution"});
    vesko._updateUserInfo({{"asa_attribution_token", token->value}});
    // Only a start-up with the flag already set stops here, after the user info has been
    // refreshed. A start-up with the flag unset, or a granted prompt whatever the flag, goes on to
    // send the event.
    if (trigger == Trigger::appStartUp && stateManager->hasReceivedASAAttributionToken()) {
        co_return;
    }
    vesko._trackUserAction(
        "asa_attribution",
        {{"asa_attribution_token", token->value},
         {"asa_attribution_trigger",
          trigger == Trigger::appStartUp ? "app_start_up" : "after_tracking_authorized"}});
    // Comes after the event, so a launch whose fetch failed leaves the flag unset and the next
    // launch can still send it.
    stateManager->markASAAttributionTokenReceived();
}

void fetchToken(sys::Promise<Token> promise) {
    // Each failure has to become a rejection, since the coroutine behind the promise resumes only
    // when it is settled.
    try {
        promise.resolve(Token(sys::privacy::SearchAdsAttribution::shared().attributionToken()));
    } catch (...) {
        promise.reject(std::make_exception_ptr(
            ASAAttribution::Error::failedTokenRetrieve(std::current_exception())));
    }
}

sys::Task<Token> requestToken() {
    co_return co_await sys::withContinuation<Token>([](sys::Promise<Token> promise) {
        sys::globalQueue().post([promise] { fetchToken(promise); });
    });
}

} // namespace

ASAAttribution ASAAttribution::live(TokenSource asaAttributionClient, vesko::VeskoWitness vesko,
                                    lurkwell::Lurkwell lurkwell,
                                    std::shared_ptr<TrackingStateManager> stateManager) {
    return ASAAttribution{[=](Trigger trigger) {
        return updateAndTrack(asaAttributionClient, vesko, lurkwell, stateManager, trigger);
    }};
}

ASAAttribution::TokenSource ASAAttribution::liveTokenSource() {
    return requestToken;
}

} // namespace torvusertracking
