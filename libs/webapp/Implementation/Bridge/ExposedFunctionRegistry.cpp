/*
 * Maps exposed names to native functions, touching the map only on the actor, and relies on its
 * sorted order to remove a module's functions as one run.
 */
#include "libs/webapp/Implementation/Bridge/ExposedFunctionRegistry.hpp"

#include "libs/webapp/Implementation/Events/InfoDebugEvent.hpp"
#include "libs/webapp/Implementation/Events/LurkwellEvent.hpp"

namespace wirelet {

sys::Task<void> ExposedFunctionRegistry::add(std::shared_ptr<const AnyWireletFunction> function,
                                             std::string name, lurkwell::Lurkwell lurkwell) {
    co_await isolated();
    if (nativeFunctions_.contains(name)) {
        trackAssertionFailure(lurkwell, LurkwellEvent::DuplicateFunctionNameExposure{name});
        co_return;
    }
    track(lurkwell, InfoDebugEvent::ExposedFunctionAdded{name});
    nativeFunctions_.emplace(std::move(name), std::move(function));
}

sys::Task<std::shared_ptr<const AnyWireletFunction>>
ExposedFunctionRegistry::function(std::string name) {
    co_await isolated();
    const auto found = nativeFunctions_.find(name);
    co_return found == nativeFunctions_.end() ? nullptr : found->second;
}

sys::Task<void> ExposedFunctionRegistry::removeFunctions(std::string moduleName) {
    co_await isolated();
    const std::string prefix = moduleName + ".";
    // Names with the prefix lie side by side in the sorted map, so the loop starts at the first
    // and stops at the first other name. For "Settings" it removes "Settings.open" and stops at
    // "SettingsX.open", as '.' sorts before 'X'.
    for (auto it = nativeFunctions_.lower_bound(prefix);
         it != nativeFunctions_.end() && it->first.starts_with(prefix);) {
        it = nativeFunctions_.erase(it);
    }
}

} // namespace wirelet
