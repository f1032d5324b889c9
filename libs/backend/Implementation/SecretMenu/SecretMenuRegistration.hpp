// The backend client's contribution to the secret menu: four staff items (storage cleaning,
// experiments, the endpoint chooser), the backend user id and the client's state for the
// state explorer. Registered once, when the live client is built.
#pragma once

#include "libs/backend/Implementation/SecretMenu/BackendEndpointItem.hpp"
#include "libs/backend/Implementation/SecretMenu/CleanupParameters.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentRequests.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsMenuItems.hpp"
#include "libs/backend/Implementation/SecretMenu/StorageCleaning.hpp"
#include "libs/backend/Implementation/StateManager.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"
#include "system/foundation/UUID.hpp"

namespace kestrin {

// The override as the state explorer shows it: "custom(https://…)".
inline std::string exploredDescription(const BackendEndpointOverride& endpointOverride) {
    return BackendEndpointOverride::optionName(endpointOverride) + "(" + endpointOverride.url + ")";
}

// What the state explorer shows of the backend client, read afresh each time.
template <class AppSettings>
struct StateExplored {
    std::optional<SetupResponse<AppSettings>> cachedSetupResponse;
    std::optional<BackendEndpointOverride> backendEndpointOverride;
};

template <class AppSettings>
std::vector<secretmenu::ExploredField> exploredFields(const StateExplored<AppSettings>& state) {
    return {{"cachedSetupResponse", state.cachedSetupResponse},
            {"backendEndpointOverride", state.backendEndpointOverride}};
}

template <class AppSettings>
EndpointOverrideStore endpointOverrideStore(std::shared_ptr<StateManager<AppSettings>> manager) {
    return EndpointOverrideStore{
        [manager] { return manager->state().backendEndpointOverride; },
        [manager](std::optional<BackendEndpointOverride> endpointOverride) {
            manager->setBackendEndpointOverride(std::move(endpointOverride));
        },
    };
}

// DELETE "/v2/secret/users".
template <class AppSettings>
sys::Task<void> deleteUser(Kestrin<AppSettings> kestrin) {
    co_await kestrin.template request<SetupResponse<AppSettings>>("/v2/secret/users",
                                                                  HTTPRequest::Method::delete_);
}

// Registers the items and answers the client unchanged. `lurkwell` is the backend client's
// (already under "kestrin"); the cleaning items get it under "secret_menu" as well.
template <class AppSettings>
Kestrin<AppSettings>
registerSecretMenuItems(Kestrin<AppSettings> kestrin, const secretmenu::SecretMenu& secretMenu,
                        CleanupParameters cleanupParameters, BackendEndpoint backendEndpoint,
                        lurkwell::Lurkwell lurkwell,
                        std::shared_ptr<StateManager<AppSettings>> stateManager,
                        StorageSandbox sandbox = StorageSandbox::app()) {
    using secretmenu::SecretMenuItem;
    const lurkwell::Lurkwell cleaningLurkwell =
        lurkwell.pullback(std::vector<std::string>{"secret_menu"});
    // The providers hold their own copies of what they build from: a secret menu may keep a
    // provider and call it after this function has returned.
    secretMenu.registerItems(
        secretmenu::AccessLevel::vorbin, [kestrin, cleanupParameters, backendEndpoint, lurkwell,
                                          cleaningLurkwell, stateManager, sandbox] {
            const auto cleaning = std::make_shared<const StorageCleaning>(StorageCleaning{
                cleanupParameters,
                cleaningLurkwell,
                sandbox,
                [kestrin] { return deleteUser(kestrin); },
                [stateManager] { stateManager->clearCachedSetupResponse(); },
            });
            SecretMenuItem::Content cleanApp{
                sys::UUID().uuidString(),
                [] { return std::string("Clean app"); },
                [] { return std::optional<std::string>("🫧"); },
                [] { return std::optional<std::string>(); },
            };
            return std::vector<SecretMenuItem>{
                cleanAppItem(std::move(cleanApp), cleaning),
                cleanStorageMenuItem(cleaning),
                experimentsMenuItem(ExperimentsTools::make(kestrin, stateManager, lurkwell)),
                backendEndpointItem(backendEndpoint, endpointOverrideStore(stateManager)),
            };
        });
    secretMenu.registerStandardItems([stateManager] {
        using Standard = secretmenu::SecretMenuStandardItem;
        return std::vector<Standard>{
            {Standard::ID{secretmenu::AccessLevel::regular, "Backend ID",
                          [stateManager]() -> std::optional<std::string> {
                              const auto cached = stateManager->state().cachedSetupResponse();
                              return cached ? std::optional(cached->user.id) : std::nullopt;
                          }}},
            {Standard::State{"Kestrin",
                             [stateManager] {
                                 const auto state = stateManager->state();
                                 return secretmenu::ExploredValue(StateExplored<AppSettings>{
                                     state.cachedSetupResponse(), state.backendEndpointOverride});
                             }}},
        };
    });
    return kestrin;
}

} // namespace kestrin
