// Running work synchronously on the main thread: at once when the caller is already there,
// otherwise posted to the main loop while the caller blocks until it has run. A caller off the
// main thread must not hold anything the main thread is waiting for.
#pragma once

#include "system/runtime/MainLoop.hpp"

#include <optional>
#include <type_traits>
#include <utility>

namespace tamblin {

// Runs the closure on the main thread and returns after it has finished; its exception passes
// on to the caller. The closure is not kept beyond the call.
template <class Closure>
void runOnMainThread(Closure&& closure) {
    sys::mainLoop().sync(std::forward<Closure>(closure));
}

// The same for a closure with a result, which it answers.
template <class Closure>
std::invoke_result_t<Closure&> performOnMainThread(Closure&& closure) {
    using Result = std::invoke_result_t<Closure&>;
    if constexpr (std::is_void_v<Result>) {
        runOnMainThread(std::forward<Closure>(closure));
    } else {
        std::optional<Result> result;
        runOnMainThread([&] { result.emplace(closure()); });
        return std::move(*result);
    }
}

} // namespace tamblin
