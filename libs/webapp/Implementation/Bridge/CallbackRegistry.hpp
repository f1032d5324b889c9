// The callbacks of native calls that wait for the web app's answer, by callback id: an actor
// that only stores, finds and removes them. The first callback under an id stays.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/webapp/Implementation/Bridge/WebOutput.hpp"
#include "system/runtime/Actor.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace wirelet {

class CallbackRegistry : public sys::Actor {
public:
    // Callable from any thread.
    using Callback = std::function<void(const WebOutput&)>;

    CallbackRegistry()
        : sys::Actor("wirelet.callbacks") {}

    // A taken id reports "adding_duplicate_callback_id" and drops the new callback.
    sys::Task<void> add(Callback callback, std::string callbackId, lurkwell::Lurkwell lurkwell);
    sys::Task<std::optional<Callback>> callback(std::string callbackId);
    sys::Task<void> removeCallback(std::string callbackId);

private:
    std::map<std::string, Callback> nativeCallbacks_;
};

} // namespace wirelet
