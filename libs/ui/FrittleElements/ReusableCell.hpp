// Reuse identifiers of cell classes: a class's own unqualified name ("BasicCell"), unless the
// class declares `static std::string reuseIdentifier()` itself.
#pragma once

#include "system/foundation/TypeName.hpp"

#include <string>

namespace frittleelements {

template <class Cell>
std::string reuseIdentifier() {
    if constexpr (requires { Cell::reuseIdentifier(); }) {
        return Cell::reuseIdentifier();
    } else {
        return sys::unqualifiedTypeName<Cell>();
    }
}

} // namespace frittleelements
