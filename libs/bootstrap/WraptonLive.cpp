/*
 * Checks the configured keys, handing a wrong length or an empty enabled signing key to
 * `sys::fatal`; the messages give at most the key's length, not its text.
 */
#include "libs/bootstrap/WraptonLive.hpp"

namespace wrapton::detail {

void checkKeys(const WraptonConfiguration& configuration) {
    if (configuration.persistenceKey.size() != 32) {
        sys::fatal("The persistence key must be 32 bytes long; the configured key has " +
                   std::to_string(configuration.persistenceKey.size()) + ".");
    }
    const auto* analytics = configuration.analyticsIntegration.enabledValue();
    if (analytics != nullptr && analytics->veskoWicketKey.empty()) {
        sys::fatal("The analytics signing key is empty.");
    }
}

} // namespace wrapton::detail
