// The native functions the web app may call, by exposed name ("<module>.<function>"): an actor
// that only stores, finds and removes them. The first function under a name stays.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/webapp/Interface/AnyWireletFunction.hpp"
#include "system/runtime/Actor.hpp"

#include <map>
#include <memory>
#include <string>

namespace wirelet {

class ExposedFunctionRegistry : public sys::Actor {
public:
    ExposedFunctionRegistry()
        : sys::Actor("wirelet.functions") {}

    // A taken name reports "duplicate_function_name_exposure" and drops the new function;
    // otherwise reports exposedFunctionAdded and stores it.
    sys::Task<void> add(std::shared_ptr<const AnyWireletFunction> function, std::string name,
                        lurkwell::Lurkwell lurkwell);
    sys::Task<std::shared_ptr<const AnyWireletFunction>> function(std::string name);
    // Removes the functions of the module: those named "<moduleName>." and more. A module whose
    // name merely begins with the same letters ("SettingsX" for "Settings") keeps its own.
    sys::Task<void> removeFunctions(std::string moduleName);

private:
    std::map<std::string, std::shared_ptr<const AnyWireletFunction>> nativeFunctions_;
};

} // namespace wirelet
