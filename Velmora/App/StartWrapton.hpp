// Starts the bootstrap at launch and the start-up task that waits, on the global pool, until
// the bootstrap's setup is ready, starts the web app when the settings enable it, and then
// marks the bootstrap started on the coordinator.
#pragma once

#include "Velmora/App/TorvSetupAndAppFlowCoordinator.hpp"
#include "Velmora/AppWrapton.hpp"
#include "Velmora/Wirelet/AppWirelet.hpp"

#include <memory>

namespace velmora {

struct StartupParticipants {
    AppWraptonClient wrapton;
    std::shared_ptr<TorvSetupAndAppFlowCoordinator> coordinator;
    AppWirelet wirelet;
};

// Calls `start` of the bootstrap with `configuration` (returns at once), then spawns the
// start-up task and returns without waiting for it.
sys::TaskHandle<void> startWrapton(const StartupParticipants& participants,
                                   const wrapton::WraptonConfiguration& configuration);

sys::Task<> startupTask(StartupParticipants participants);

} // namespace velmora
