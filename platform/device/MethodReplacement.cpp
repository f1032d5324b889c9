/*
 * Walks from a class up through its superclasses for a selector, locking each table only during
 * its own lookup.
 */
#include "platform/device/MethodReplacement.hpp"

namespace tilvane {

bool MethodClass::respondsTo(const std::string& selector) const {
    for (const MethodClass* c = this; c != nullptr; c = c->superclass_) {
        if (c->own(selector)) {
            return true;
        }
    }
    return false;
}

std::optional<std::any> MethodClass::own(const std::string& selector) const {
    const std::lock_guard lock(mutex_);
    const auto found = methods_.find(selector);
    if (found == methods_.end()) {
        return std::nullopt;
    }
    // This copy is made under the lock, so a later replacement leaves it intact.
    return found->second;
}

} // namespace tilvane
