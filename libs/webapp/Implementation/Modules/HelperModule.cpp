/*
 * Implements three functions the web app can call by name: one prints a line to standard output,
 * one turns a message into a diagnostics report, and one ends the app.
 */
#include "libs/webapp/Implementation/Modules/HelperModule.hpp"

#include "libs/webapp/Implementation/Events/LurkwellEvent.hpp"
#include "libs/webapp/Interface/CodableVoid.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"
#include "system/runtime/Fatal.hpp"

#include <cstdio>

namespace wirelet {
namespace {

using TextFunction = WireletFunction<std::string, CodableVoid>;

sys::Task<CodableVoid> log(std::string text) {
    std::fputs((text + "\n").c_str(), stdout);
    // Flushed at once, so the line is out even when fatalError ends the process right after.
    std::fflush(stdout);
    co_return CodableVoid{};
}

sys::Task<CodableVoid> assertionFailure(lurkwell::Lurkwell lurkwell, std::string message) {
    trackAssertionFailure(lurkwell, LurkwellEvent::WebAppAssertionFailure{std::move(message)});
    co_return CodableVoid{};
}

// A plain function, not a coroutine: the app ends at the call itself, before there is a task to
// await. Having no return statement, it relies on sys::fatal not returning.
sys::Task<CodableVoid> fatalError(std::string message) {
    sys::fatal("Web app: " + message);
}

} // namespace

sys::Task<void> HelperModule::expose() const {
    const std::string prefix = moduleName + ".";
    co_await webBridge.exposeNativeFunction(prefix + "log", TextFunction::make("log", log));
    co_await webBridge.exposeNativeFunction(
        prefix + "assertionFailure",
        TextFunction::make("assertionFailure", [lurkwell = lurkwell](std::string message) {
            return assertionFailure(lurkwell, std::move(message));
        }));
    co_await webBridge.exposeNativeFunction(prefix + "fatalError",
                                            TextFunction::make("fatalError", fatalError));
}

} // namespace wirelet
