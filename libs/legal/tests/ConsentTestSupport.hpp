// The live consent client over a recording analytics client that keeps its user info, a
// recording diagnostics client, and a consent state manager, all on the test's main loop.
#pragma once

#include "libs/legal/Implementation/TrackingConsentClientLive.hpp"
#include "libs/testing/Recorders.hpp"
#include "system/runtime/MainLoop.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace torvlegal::testing {

// An analytics client whose user info is kept, so that what one call stores the next reads.
struct UserInfoVesko {
    testsupport::RecordingVesko recording;
    std::shared_ptr<vesko::VeskoValueMap> userInfo = std::make_shared<vesko::VeskoValueMap>();
    std::shared_ptr<std::vector<bool>> consents = std::make_shared<std::vector<bool>>();

    vesko::VeskoWitness client() const {
        vesko::VeskoWitness witness = recording.client();
        witness.userInfoVeskoValue = [info = userInfo] { return *info; };
        witness._updateUserInfo = [info = userInfo,
                                   calls = recording.calls](const vesko::VeskoValueMap& changes) {
            for (const auto& [key, value] : changes) {
                info->insert_or_assign(key, value);
            }
            calls->add({"userInfo", "", changes});
        };
        witness._setAnalyticsTrackingConsent = [consents = consents](bool on) {
            consents->push_back(on);
        };
        return witness;
    }
    std::vector<testsupport::VeskoCall> calls(const std::string& kind) const {
        std::vector<testsupport::VeskoCall> ofKind;
        for (auto& call : recording.all()) {
            if (call.kind == kind) {
                ofKind.push_back(std::move(call));
            }
        }
        return ofKind;
    }
};

// "privacy_settings" holding `decisions`.
inline vesko::VeskoValueMap privacySettingsProperty(vesko::VeskoValueMap decisions) {
    return {{"privacy_settings", tamblin::JSONValue::object(std::move(decisions))}};
}

inline tamblin::JSONValue boolValue(bool value) {
    return tamblin::JSONValue::bool_(value);
}

// A style for the consent screens over a plain palette.
TrackingConsentStyle testStyle();

// Each call of a registered tracker's callback: its id and the value.
using CallbackLog = std::vector<std::pair<std::string, bool>>;

struct ConsentFixture {
    explicit ConsentFixture(sys::TestMainLoop& loop);

    // A registration whose callback writes into `callbacks`.
    TrackingConsentClient::TrackerToRegister registration(const TrackerInfo& info) const;
    TrackingConsentClient::TrackerToRegister registration(const std::string& id,
                                                          TrackerCategory category) const;
    // Starts with `trackers` and the standard look, then runs the loop until idle.
    void
    start(std::vector<TrackingConsentClient::TrackerToRegister> trackers,
          TrackingConsentClient::StrategyWhenAddingNewTrackers strategy =
              TrackingConsentClient::StrategyWhenAddingNewTrackers::askInsteadOfFallbackingToDeny);
    // Saves and runs the loop until the save is done.
    void save(TrackingPreferences preferences);
    Trackers trackers() const { return manager->state().trackers; }

    sys::TestMainLoop& loop;
    UserInfoVesko vesko;
    testsupport::RecordingLurkwell lurkwell;
    std::shared_ptr<std::vector<std::string>> assertions =
        std::make_shared<std::vector<std::string>>();
    std::shared_ptr<CallbackLog> callbacks = std::make_shared<CallbackLog>();
    std::shared_ptr<std::vector<sys::URL>> openedURLs = std::make_shared<std::vector<sys::URL>>();
    std::shared_ptr<std::optional<sys::URL>> policyURL =
        std::make_shared<std::optional<sys::URL>>();
    std::shared_ptr<TrackingConsentStateManager> manager;
    LiveTrackingConsent live;
    TrackingConsentClient client;
};

} // namespace torvlegal::testing
