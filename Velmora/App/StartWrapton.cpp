/*
 * Runs the bootstrap's start and the task that follows it up. The task's last step opens the
 * bootstrap's half of the coordinator's gate, so the app flow cannot begin before it.
 */
#include "Velmora/App/StartWrapton.hpp"

#include "system/runtime/ThreadPool.hpp"

namespace velmora {

sys::TaskHandle<void> startWrapton(const StartupParticipants& participants,
                                   const wrapton::WraptonConfiguration& configuration) {
    participants.wrapton.start(configuration);
    return sys::spawn(sys::globalQueue(), startupTask(participants));
}

// Takes the participants by value: the coroutine outlives the call that spawned it, and a
// reference could dangle.
sys::Task<> startupTask(StartupParticipants participants) {
    // A failed or loading setup keeps the task waiting: the bootstrap keeps retrying.
    co_await participants.wrapton.stateProvider()->waitUntil(
        [](const wrapton::WraptonState& state) { return state.appSetup.isReady(); });
    if (appSettings(participants.wrapton).isWireletEnabled) {
        participants.wirelet.exposeSettingsModule();
        co_await participants.wirelet.start();
    }
    co_await participants.coordinator->setWraptonStarted();
}

} // namespace velmora
