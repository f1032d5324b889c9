/*
 * Builds a live consent client whose outside effects land in shared logs: assertion messages,
 * opened URLs and tracker callbacks. Registrations made here write to the callback log under their
 * tracker's id. Starting and saving both run the loop until it is idle, so a test can check the
 * results as soon as the call returns.
 */
#include "libs/legal/tests/ConsentTestSupport.hpp"

#include "libs/legal/Interface/TrackingConsentStyle.hpp"

namespace torvlegal::testing {

TrackingConsentStyle testStyle() {
    return TrackingConsentStyle{"test"};
}

ConsentFixture::ConsentFixture(sys::TestMainLoop& loop)
    : loop(loop)
    , manager(std::make_shared<TrackingConsentStateManager>(TrackingConsentInternalState{}, loop))
    , live([this] {
        // The closures hold shared pointers by value, and the policy URL is read anew on each
        // call, so a test can change it after construction.
        lurkwell::Lurkwell diagnostics = lurkwell.client();
        diagnostics.assertionFailureClosure =
            [assertions = assertions](const std::string& message, const std::string&,
                                      std::uint64_t) { assertions->push_back(message); };
        return makeLiveTrackingConsent(LiveTrackingConsentInputs{
            [opened = openedURLs](const sys::URL& url) { opened->push_back(url); },
            [url = policyURL] { return *url; }, vesko.client(), diagnostics, manager, this->loop});
    }())
    , client(live.client) {}

TrackingConsentClient::TrackerToRegister
ConsentFixture::registration(const TrackerInfo& info) const {
    return {info, [log = callbacks, id = info.id](bool on) { log->emplace_back(id, on); }};
}

TrackingConsentClient::TrackerToRegister
ConsentFixture::registration(const std::string& id, TrackerCategory category) const {
    return registration(TrackerInfo(id, id, category, "About " + id, "1 year"));
}

void ConsentFixture::start(std::vector<TrackingConsentClient::TrackerToRegister> trackers,
                           TrackingConsentClient::StrategyWhenAddingNewTrackers strategy) {
    client.start(std::move(trackers), strategy, TrackingConsentClient::StandardUI{testStyle()});
    loop.runUntilIdle();
}

void ConsentFixture::save(TrackingPreferences preferences) {
    auto handle = sys::spawn(loop, live.saveTrackingPreferences(std::move(preferences)));
    // The task's end may leave further work queued on the loop, hence the second run until idle.
    loop.runUntil([&] { return handle.isDone(); });
    loop.runUntilIdle();
}

} // namespace torvlegal::testing
