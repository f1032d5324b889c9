/*
 * Keeps pending callbacks in one map that every method touches only after `co_await isolated()`,
 * so calls from different threads never meet in it.
 */
#include "libs/webapp/Implementation/Bridge/CallbackRegistry.hpp"

#include "libs/webapp/Implementation/Events/LurkwellEvent.hpp"

namespace wirelet {

sys::Task<void> CallbackRegistry::add(Callback callback, std::string callbackId,
                                      lurkwell::Lurkwell lurkwell) {
    co_await isolated();
    // Checked before the emplace, because emplace alone would keep the old entry without a report.
    if (nativeCallbacks_.contains(callbackId)) {
        trackAssertionFailure(lurkwell, LurkwellEvent::AddingDuplicateCallbackId{callbackId});
        co_return;
    }
    nativeCallbacks_.emplace(std::move(callbackId), std::move(callback));
}

sys::Task<std::optional<CallbackRegistry::Callback>>
CallbackRegistry::callback(std::string callbackId) {
    co_await isolated();
    const auto found = nativeCallbacks_.find(callbackId);
    if (found == nativeCallbacks_.end()) {
        co_return std::nullopt;
    }
    // Hands out a copy, so the caller can run it outside the actor.
    co_return found->second;
}

sys::Task<void> CallbackRegistry::removeCallback(std::string callbackId) {
    co_await isolated();
    nativeCallbacks_.erase(callbackId);
}

} // namespace wirelet
