/*
 * Gives the default answer to dispatch by name: no selector is handled, so subclasses override it
 * for theirs.
 */
#include "system/ui/Object.hpp"

namespace sys::ui {

bool Object::perform(std::string_view, Object*) {
    return false;
}

} // namespace sys::ui
