// A scripted backend for the legal tests: a backend client record whose requests answer the
// legal calls with a setup response that reflects them (kept as the cached one and published),
// as the backend client and the backend do; failing calls are named by "<method> <path>".
#pragma once

#include "libs/backend/Implementation/Support/PublishedValues.hpp"
#include "libs/backend/Interface/Kestrin.hpp"
#include "libs/legal/Implementation/TorvLegalLive.hpp"
#include "libs/testing/Recorders.hpp"
#include "system/runtime/MainLoop.hpp"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace torvlegal::testing {

struct LegalTestSettings {
    LegalTestSettings() = default;
    explicit LegalTestSettings(const sys::Decoder&) {}
    void encode(sys::Encoder&) const {}
    friend bool operator==(const LegalTestSettings&, const LegalTestSettings&) = default;
};

using Response = kestrin::SetupResponse<LegalTestSettings>;
using Kestrin = kestrin::Kestrin<LegalTestSettings>;

// What the scripted backend knows of the user and the documents.
struct BackendLegalState {
    std::string tosVersion = "2";
    std::string pnVersion = "3";
    std::string tosEffectiveDate = "2024-05-01T10:00:00Z";
    std::optional<std::string> lastAcceptedVersion;
    std::optional<std::string> lastAcknowledgedVersion;
    bool notifyTermsOfService = false;
    bool notifyPrivacyPolicy = false;
    std::optional<tamblin::JSONValue> updateMessage;
};

struct RecordedCall {
    std::string method;
    std::string path;
    tamblin::JSONValue::Object body;
};

class ScriptedBackend {
public:
    explicit ScriptedBackend(sys::Executor& executor)
        : published_(std::make_shared<kestrin::PublishedValues<Response>>(executor)) {}

    // The state the next response reflects.
    void set(const BackendLegalState& state) {
        std::lock_guard lock(mutex_);
        state_ = state;
    }
    BackendLegalState state() {
        std::lock_guard lock(mutex_);
        return state_;
    }
    void fail(const std::string& call) {
        std::lock_guard lock(mutex_);
        failing_.insert(call);
    }
    void succeed(const std::string& call) {
        std::lock_guard lock(mutex_);
        failing_.erase(call);
    }
    std::vector<RecordedCall> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> callNames() {
        std::vector<std::string> names;
        for (const RecordedCall& call : calls()) {
            names.push_back(call.method + " " + call.path);
        }
        return names;
    }
    // Caches and publishes a response of the current state, as a setup call would.
    void receiveSetupResponse() { deliver(response()); }
    Response response();

    Kestrin kestrin();

private:
    void deliver(const Response& response) {
        {
            std::lock_guard lock(mutex_);
            cached_ = response;
        }
        published_->publish(response);
    }
    // Applies a legal call to the state; false when the call is to fail.
    bool apply(const kestrin::HTTPRequest& request);

    std::mutex mutex_;
    BackendLegalState state_;
    std::optional<Response> cached_;
    std::set<std::string> failing_;
    std::vector<RecordedCall> calls_;
    std::shared_ptr<kestrin::PublishedValues<Response>> published_;
};

inline kestrin::KestrinError serverError() {
    return kestrin::KestrinError(
        kestrin::KestrinError::ServerErrorResponse{500, 500, "boom", std::nullopt, {}});
}

// The test's main loop, which at its end runs what the objects made on it posted as they went
// (streams finishing, the tasks that fed them): declared first, it outlives them.
struct DrainedLoop {
    ~DrainedLoop() { loop.runUntilIdle(); }
    sys::TestMainLoop loop;
};

// Runs `task` on the test's main loop to its end and gives its result (or rethrows).
template <class T>
T runOnLoop(sys::TestMainLoop& loop, sys::Task<T> task) {
    auto handle = sys::spawn(loop, std::move(task));
    loop.runUntil([&] { return handle.isDone(); });
    return handle.get();
}

// The legal view of the backend client, with its cache left empty.
inline LegalBackend legalBackendWithoutResponse(const Kestrin& kestrin, sys::Executor& executor) {
    LegalBackend backend = legalBackend(kestrin, executor);
    backend.cachedFacts = [] { return std::optional<SetupFacts>(); };
    return backend;
}

// The persistence settings of the legal store in the tests.
inline persistenceimplementation::StatePersistence
testPersistence(sys::UserDefaults defaults, std::string key = "0123456789abcdef0123456789abcdef") {
    return {std::move(key), sys::dataFromString("legal-iv-16bytes"), std::move(defaults)};
}

// A tracker of the consent state, undecided unless said.
TrackingConsentInternalState::Tracker
tracker(std::string id, TrackingConsentInternalState::TrackerConsent consent =
                            TrackingConsentInternalState::TrackerConsent::undefined);

// A consent client over the real consent state manager: `start` registers the trackers
// undecided, the state asks for the banner (made by `makeBanner`) while one is undecided, and
// `decide` settles them all.
struct ScriptedConsent {
    ScriptedConsent(std::shared_ptr<TrackingConsentStateManager> manager,
                    std::function<std::shared_ptr<sys::ui::ViewController>()> makeBanner);

    TrackingConsentClient client() const;
    void decide(bool accepted) const;

    std::shared_ptr<TrackingConsentStateManager> manager;
    std::function<std::shared_ptr<sys::ui::ViewController>()> makeBanner;
    std::shared_ptr<int> starts = std::make_shared<int>(0);
    std::shared_ptr<int> cachedReads = std::make_shared<int>(0);
    std::shared_ptr<std::vector<TrackingConsentClient::StrategyWhenAddingNewTrackers>> strategies =
        std::make_shared<std::vector<TrackingConsentClient::StrategyWhenAddingNewTrackers>>();
};

// A legal client over the scripted backend, a fresh store in `defaults`, recording clients, and
// the scripted consent client (its banners are plain screens, kept in `banners`, which the
// consent client shares: a flow's task may still make a banner after the fixture is gone).
struct LegalClientFixture {
    explicit LegalClientFixture(sys::TestMainLoop& loop,
                                sys::UserDefaults defaults = sys::UserDefaults::inMemory());

    sys::TestMainLoop& loop;
    ScriptedBackend backend;
    testsupport::RecordingVesko vesko;
    testsupport::RecordingLurkwell lurkwell;
    std::shared_ptr<TrackingConsentStateManager> consentState;
    std::shared_ptr<std::vector<std::weak_ptr<sys::ui::ViewController>>> banners =
        std::make_shared<std::vector<std::weak_ptr<sys::ui::ViewController>>>();
    ScriptedConsent consent;
    sys::UserDefaults defaults;
    TorvLegal client;
};

} // namespace torvlegal::testing
