/*
 * Writes an index path as text, section first: section 1, item 4 gives "[1, 4]".
 */
#include "system/ui/IndexPath.hpp"

namespace sys::ui {

std::string IndexPath::description() const {
    return "[" + std::to_string(section) + ", " + std::to_string(item) + "]";
}

} // namespace sys::ui
