// Runs a native function for a call of the web app and gives the answer envelope: the call
// shape is picked by the function's input and output types; its own error message goes back as
// it is, any other failure (an input that does not decode included) as "UnknownError".
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/webapp/Implementation/Bridge/NativeOutput.hpp"
#include "libs/webapp/Interface/AnyWireletFunction.hpp"

#include <memory>
#include <string>

namespace wirelet {

// `webInput` is the input's JSON text; ignored for a function without input. Reports
// "unknown_wirelet_function_error" for the failures answered "UnknownError".
sys::Task<NativeOutput> executeNativeFunction(std::shared_ptr<const AnyWireletFunction> function,
                                              std::string webInput, lurkwell::Lurkwell lurkwell);

} // namespace wirelet
