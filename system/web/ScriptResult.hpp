// What a script that a web view ran in its page ends with.
#pragma once

#include "system/web/ScriptValue.hpp"

#include <string>
#include <variant>

namespace sys::web {

// Why a script gave no value: it threw, did not parse, or its value has no JSON form (a cycle).
struct ScriptError {
    std::string message;
    friend bool operator==(const ScriptError&, const ScriptError&) = default;
};
// What a script evaluation ends with: the script's last value (undefined reads as null), or why
// there is none.
using ScriptResult = std::variant<ScriptValue, ScriptError>;

} // namespace sys::web
