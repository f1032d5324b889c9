/*
 * Turns a function's result or exception into an answer envelope: run picks one of four call
 * shapes and lets exceptions through, and executeNativeFunction sorts them.
 */
#include "libs/webapp/Implementation/Bridge/NativeFunctionExecution.hpp"

#include "libs/webapp/Implementation/Events/ErrorDescription.hpp"
#include "libs/webapp/Implementation/Events/LurkwellEvent.hpp"
#include "libs/webapp/Interface/WireletFunctionError.hpp"

namespace wirelet {
namespace {

// Takes references, which hold because executeNativeFunction awaits it at once and keeps both
// objects in its own frame.
sys::Task<NativeOutput> run(const AnyWireletFunction& function, const std::string& webInput) {
    if (!function.takesInput()) {
        if (!function.givesOutput()) {
            co_await function.callVoidInputOutput();
            co_return NativeOutput::success();
        }
        co_return NativeOutput::success(co_await function.callVoidInput());
    }
    // Throws on text that does not decode, before the function itself is called.
    auto input = function.decodeInput(webInput);
    if (!function.givesOutput()) {
        co_await function.callVoidOutput(std::move(input));
        co_return NativeOutput::success();
    }
    co_return NativeOutput::success(co_await function.call(std::move(input)));
}

} // namespace

sys::Task<NativeOutput> executeNativeFunction(std::shared_ptr<const AnyWireletFunction> function,
                                              std::string webInput, lurkwell::Lurkwell lurkwell) {
    std::exception_ptr failure;
    try {
        // Awaited inside the try, as a coroutine's exception comes out at the await.
        co_return co_await run(*function, webInput);
    } catch (const WireletFunctionError& error) {
        co_return NativeOutput::error(error.message());
    } catch (...) {
        failure = std::current_exception();
    }
    trackAssertionFailure(
        lurkwell, LurkwellEvent::UnknownWireletFunctionError{localizedDescription(failure)});
    co_return NativeOutput::error("UnknownError");
}

} // namespace wirelet
