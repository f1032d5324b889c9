/*
 * Turns a keychain status into readable text, which the synchroniser puts into its warnings.
 */
#include "libs/foundation/KeychainItems.hpp"

namespace tamblin {

std::string securityStatusMessage(sys::security::Status status) {
    namespace status_ = sys::security::status;
    switch (status) {
    case status_::success:
        return "No error.";
    case status_::ioError:
        return "I/O error.";
    case status_::param:
        return "One or more parameters passed to a function were not valid.";
    case status_::internalComponent:
        return "An internal component failed.";
    case status_::duplicateItem:
        return "The specified item already exists in the keychain.";
    case status_::itemNotFound:
        return "The specified item could not be found in the keychain.";
    case status_::interactionNotAllowed:
        return "User interaction is not allowed.";
    // The number is kept so that a status without a text can still be identified: 7 gives
    // "OSStatus 7".
    default:
        return "OSStatus " + std::to_string(status);
    }
}

} // namespace tamblin
