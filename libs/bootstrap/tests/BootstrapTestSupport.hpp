// Shared pieces of the bootstrap's tests: an app settings type, a scripted backend client and
// setup responses.
#pragma once

#include "libs/backend/Interface/Kestrin.hpp"
#include "system/runtime/Sleep.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace bootstraptests {

struct AppSettings {
    std::string greeting;

    AppSettings() = default;
    explicit AppSettings(std::string greeting)
        : greeting(std::move(greeting)) {}
    explicit AppSettings(const sys::Decoder& decoder)
        : greeting(decoder.decode<std::string>("greeting")) {}
    void encode(sys::Encoder& encoder) const { encoder.encode("greeting", greeting); }
    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

using Kestrin = kestrin::Kestrin<AppSettings>;
using SetupResponse = Kestrin::SetupResponse;

inline SetupResponse setupResponse(bool isVorbinDevice = false) {
    return SetupResponse::mock(AppSettings{"hello"}, tamblin::JSONValue::object({}), false,
                               isVorbinDevice, {});
}

// A backend client whose setup call takes `attemptTime` on the main loop's clock, then fails
// while the network is down and answers a response once it is up.
struct ScriptedBackend {
    struct State {
        std::mutex mutex;
        bool networkUp = false;
        std::optional<SetupResponse> cached;
        std::atomic<int> attempts = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    std::chrono::seconds attemptTime{10};

    void setNetworkUp(bool up) {
        const std::lock_guard lock(state->mutex);
        state->networkUp = up;
    }
    void setCached(std::optional<SetupResponse> response) {
        const std::lock_guard lock(state->mutex);
        state->cached = std::move(response);
    }

    Kestrin client() const {
        Kestrin client = Kestrin::mock(AppSettings{"hello"});
        client._setup = [state = state, attemptTime = attemptTime]() -> sys::Task<SetupResponse> {
            co_await sys::sleepFor(attemptTime);
            ++state->attempts;
            const std::lock_guard lock(state->mutex);
            if (!state->networkUp) {
                throw std::runtime_error("The network is down");
            }
            state->cached = setupResponse();
            co_return *state->cached;
        };
        client.cachedSetupResponse = [state = state]() -> std::optional<SetupResponse> {
            const std::lock_guard lock(state->mutex);
            return state->cached;
        };
        return client;
    }
};

} // namespace bootstraptests
