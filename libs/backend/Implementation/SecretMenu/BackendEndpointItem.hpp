// The staff's chooser of the backend endpoint: production, the pre-production and staging
// endpoints of the set when it has them, or a custom https URL typed into an alert. The choice
// is stored as the override of the backend client's persisted state.
#pragma once

#include "libs/backend/Interface/BackendEndpoint.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

#include <functional>
#include <optional>

namespace kestrin {

// Reads and writes the stored override (the state manager's, shared with the client).
struct EndpointOverrideStore {
    std::function<std::optional<BackendEndpointOverride>()> current;
    std::function<void(std::optional<BackendEndpointOverride>)> set;
};

// "🌏 Backend Endpoint": one option per distinct candidate ("Production", "Preproduction",
// "Staging", "Custom"); the checkmark follows the stored override.
secretmenu::SecretMenuItem backendEndpointItem(const BackendEndpoint& backendEndpoint,
                                               EndpointOverrideStore store);

// "New URL" with one text field: "Ok" stores an https URL with a host and no user info (one
// trailing "/" removed) on the main queue; any other text leaves the override unchanged.
secretmenu::SecretMenuAlert customURLAlert(EndpointOverrideStore store);

} // namespace kestrin
