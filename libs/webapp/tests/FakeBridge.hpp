// A script bridge without a web view: exposed functions go into a real function registry and
// are called as the web app would call them, with JSON text in and the answer's JSON text out;
// calls of web functions are recorded with their input's JSON text and callback.
#pragma once

#include "libs/webapp/Implementation/Bridge/ExposedFunctionRegistry.hpp"
#include "libs/webapp/Implementation/Bridge/NativeFunctionExecution.hpp"
#include "libs/webapp/Implementation/Bridge/WebBridge.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace wirelet::testing {

struct WebCall {
    std::string functionName;
    std::string inputJSON;
    WebBridge::Callback callback;
};

struct FakeBridgeState {
    ExposedFunctionRegistry registry;
    std::mutex mutex;
    std::vector<std::string> exposedNames;
    std::vector<WebCall> webCalls;
    std::vector<std::string> removedModules;
    std::vector<std::string> startedPages;
};

inline sys::Task<void> fakeExpose(std::shared_ptr<FakeBridgeState> state, std::string name,
                                  std::shared_ptr<const AnyWireletFunction> function,
                                  lurkwell::Lurkwell lurkwell) {
    // Recorded once the registry has it, so that a test that waits for the record can call it.
    co_await state->registry.add(std::move(function), name, std::move(lurkwell));
    const std::scoped_lock lock(state->mutex);
    state->exposedNames.push_back(std::move(name));
}

inline sys::Task<void> fakeExecute(std::shared_ptr<FakeBridgeState> state, std::string name,
                                   tamblin::AnyEncodable input, WebBridge::Callback callback) {
    const std::scoped_lock lock(state->mutex);
    state->webCalls.push_back(
        {std::move(name), sys::JSONEncoder().encodeToString(input), std::move(callback)});
    co_return;
}

inline sys::Task<void> fakeRemove(std::shared_ptr<FakeBridgeState> state, std::string module) {
    // Recorded once the registry has let the module's functions go.
    co_await state->registry.removeFunctions(module);
    const std::scoped_lock lock(state->mutex);
    state->removedModules.push_back(std::move(module));
}

inline sys::Task<void> fakeStart(std::shared_ptr<FakeBridgeState> state, sys::URL page) {
    const std::scoped_lock lock(state->mutex);
    state->startedPages.push_back(page.absoluteString());
    co_return;
}

// The answer's JSON text of a web call, or none when no function has the name.
inline sys::Task<std::optional<std::string>> fakeCall(std::shared_ptr<FakeBridgeState> state,
                                                      std::string name, std::string inputJSON,
                                                      lurkwell::Lurkwell lurkwell) {
    const auto function = co_await state->registry.function(name);
    if (!function) {
        co_return std::nullopt;
    }
    const auto output = co_await executeNativeFunction(function, std::move(inputJSON), lurkwell);
    co_return sys::JSONEncoder().encodeToString(output);
}

struct FakeBridge {
    std::shared_ptr<FakeBridgeState> state = std::make_shared<FakeBridgeState>();
    lurkwell::Lurkwell lurkwell = lurkwell::Lurkwell::noop();

    WebBridge bridge() const {
        return WebBridge{
            [state = state](sys::URL page) { return fakeStart(state, std::move(page)); },
            [state = state](std::string name, tamblin::AnyEncodable input,
                            WebBridge::Callback callback) {
                return fakeExecute(state, std::move(name), std::move(input), std::move(callback));
            },
            [state = state, lurkwell = lurkwell](std::string name,
                                                 std::shared_ptr<const AnyWireletFunction> f) {
                return fakeExpose(state, std::move(name), std::move(f), lurkwell);
            },
            [state = state](std::string module) { return fakeRemove(state, std::move(module)); },
        };
    }
    sys::Task<std::optional<std::string>> call(std::string name, std::string inputJSON) const {
        return fakeCall(state, std::move(name), std::move(inputJSON), lurkwell);
    }
    std::vector<std::string> exposedNames() const {
        const std::scoped_lock lock(state->mutex);
        return state->exposedNames;
    }
    std::vector<std::string> startedPages() const {
        const std::scoped_lock lock(state->mutex);
        return state->startedPages;
    }
    std::vector<std::string> removedModules() const {
        const std::scoped_lock lock(state->mutex);
        return state->removedModules;
    }
    std::vector<WebCall> webCalls() const {
        const std::scoped_lock lock(state->mutex);
        return state->webCalls;
    }
};

} // namespace wirelet::testing
