// The legal client's key in the dependency registry, "legal": previews get the inert client,
// tests the failing one; there is no live value (the bootstrap builds it).
#pragma once

#include "libs/legal/Interface/TorvLegal.hpp"

namespace torvlegal {

struct TorvLegalKey {
    using Value = TorvLegal;
    static constexpr const char* name = "legal";
    static TorvLegal testValue() { return TorvLegal::failing(); }
    static TorvLegal previewValue() { return TorvLegal::noop(); }
};

} // namespace torvlegal
