/*
 * Holds the process's first responder in one weak slot, so a destroyed view reads as null.
 */
#include "system/ui/Responder.hpp"

#include "system/ui/View.hpp"

namespace sys::ui {
namespace {

std::weak_ptr<View>& slot() {
    static std::weak_ptr<View> current;
    return current;
}

} // namespace

std::shared_ptr<View> FirstResponder::current() {
    return slot().lock();
}

void FirstResponder::set(const std::shared_ptr<View>& view) {
    slot() = view;
}

// Leaves the slot alone when another view has since taken it.
void FirstResponder::clear(const View* view) {
    if (slot().lock().get() == view) {
        slot().reset();
    }
}

} // namespace sys::ui
