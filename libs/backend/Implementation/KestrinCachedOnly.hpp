// A backend client built from the persisted cache alone: every operation answers the one
// setup response the store holds, and nothing goes to the network.
#pragma once

#include "libs/backend/Implementation/StorageKestrin.hpp"
#include "libs/backend/Interface/Kestrin.hpp"

namespace kestrin {

namespace detail {

template <class T>
sys::Task<T> readyValue(T value) {
    co_return value;
}

} // namespace detail

// None when the store cannot be read, holds no state, or holds no complete setup response.
template <class AppSettings>
std::optional<Kestrin<AppSettings>> cachedOnly(const KestrinPersistence& persistence) {
    std::optional<State<AppSettings>> state;
    try {
        state = kestrinStorage<AppSettings>(persistence).get();
    } catch (...) {
        return std::nullopt;
    }
    const auto response = state ? state->cachedSetupResponse() : std::nullopt;
    if (!response) {
        return std::nullopt;
    }
    using Response = SetupResponse<AppSettings>;
    return Kestrin<AppSettings>{
        [response = *response](HTTPRequest) { return detail::readyValue(std::any(response)); },
        [response = *response] { return detail::readyValue(response); },
        [response] { return response; },
        [response = *response] { return SetupResponseStream<Response>::repeating(response); },
        [](const Response&) {},
    };
}

} // namespace kestrin
