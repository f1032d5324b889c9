// The diagnostics client's key in the dependency registry, "lurkwell": previews get the no-op
// client, tests the failing one; there is no live value (the bootstrap sets it).
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"

namespace lurkwell {

struct LurkwellKey {
    using Value = Lurkwell;
    static constexpr const char* name = "lurkwell";
    static Lurkwell testValue() { return Lurkwell::failing(); }
    static Lurkwell previewValue() { return Lurkwell::noop(); }
};

} // namespace lurkwell
