/*
 * Recognises the system's own dismiss and default actions by comparing the identifier's text with
 * the system constants.
 */
#include "libs/notifications/Interface/NotificationIdentifiers.hpp"

#include "system/notifications/NotificationCenter.hpp"

namespace torvusernotifications {

bool ActionID::isDismissAction() const {
    return rawValue == sys::notifications::dismissActionIdentifier;
}

bool ActionID::isDefaultAction() const {
    return rawValue == sys::notifications::defaultActionIdentifier;
}

} // namespace torvusernotifications
