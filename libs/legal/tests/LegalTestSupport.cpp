/*
 * Implements the doubles behind the legal tests: a backend whose answers follow the calls made to
 * it, a consent client over a real state manager, and a fixture that joins both to a live legal
 * client. A request goes through apply(), which records it and changes the scripted state; a
 * response built from the new state is then cached and published before the caller gets its task.
 * The mutex is not recursive and apply(), response() and deliver() each lock it, so none of them
 * may be called while it is held. Consent runs through its state manager, whose state is mapped to
 * the public form for both the stream and the cached read.
 */
#include "libs/legal/tests/LegalTestSupport.hpp"

#include "libs/foundation/AsyncStreamHelpers.hpp"

namespace torvlegal::testing {

// Builds the response from the state under the lock, so it cannot mix values from before and after
// a concurrent set().
Response ScriptedBackend::response() {
    std::lock_guard lock(mutex_);
    kestrin::KestrinModels::SpecialSettings special;
    special.tosVersion = state_.tosVersion;
    special.tosURL = "https://legal.example/tos";
    special.tosEffectiveDateString = state_.tosEffectiveDate;
    special.pnVersion = state_.pnVersion;
    special.pnURL = "https://legal.example/pp";
    tamblin::JSONValue::Object settings;
    // The message is any JSON value, so a test can also send one that is not text. When unset, the
    // key is missing, not null.
    if (state_.updateMessage) {
        settings.emplace(updateMessageSettingsKey, *state_.updateMessage);
    }
    return Response(
        kestrin::Settings<LegalTestSettings>(LegalTestSettings(), special,
                                             tamblin::JSONValue::object(std::move(settings))),
        kestrin::KestrinModels::User(
            "user-1", kestrin::KestrinModels::PrivacyNotice(state_.lastAcknowledgedVersion),
            kestrin::KestrinModels::TermsOfService(state_.lastAcceptedVersion)),
        kestrin::KestrinModels::LegalNotifications(state_.notifyPrivacyPolicy,
                                                   state_.notifyTermsOfService),
        std::nullopt, std::nullopt, std::nullopt);
}

// The call is recorded before the failure check, so calls() lists failed calls too, but a failed
// call leaves the state as it was. A path not handled below is recorded and succeeds without
// changing anything.
bool ScriptedBackend::apply(const kestrin::HTTPRequest& request) {
    std::lock_guard lock(mutex_);
    const std::string method(kestrin::rawValue(request.method));
    calls_.push_back({method, request.path, request.bodyParameters});
    if (failing_.contains(method + " " + request.path)) {
        return false;
    }
    // Needs an object whose values are strings and which has a version; a call without one throws
    // here, so a wrong body shows up in the test.
    const auto version = [](const tamblin::JSONValue& object) {
        return object.decode<std::map<std::string, std::string>>().at("version");
    };
    const auto body = tamblin::JSONValue::object(request.bodyParameters);
    // The combined call nests one object for each document, while the calls for a single document
    // carry the version at the top of the body.
    if (request.path == "/v2/users/legal") {
        state_.lastAcknowledgedVersion = version(request.bodyParameters.at("privacy_policy"));
        state_.lastAcceptedVersion = version(request.bodyParameters.at("terms_of_service"));
        state_.notifyPrivacyPolicy = state_.notifyTermsOfService = false;
    } else if (request.path == "/v2/users/terms_of_service") {
        state_.lastAcceptedVersion = version(body);
        state_.notifyTermsOfService = false;
    } else if (request.path == "/v2/users/privacy_notice") {
        state_.lastAcknowledgedVersion = version(body);
        state_.notifyPrivacyPolicy = false;
    } else if (request.path == "/v2/secret/terms_of_service") {
        // A put leaves the user on version 0 with the notify flag raised, so an update is due:
        // with the default terms version, from 0 to 2. Another method clears the version, as if
        // the user had never accepted.
        state_.lastAcceptedVersion = request.method == kestrin::HTTPRequest::Method::put
                                         ? std::optional<std::string>("0")
                                         : std::nullopt;
        state_.notifyTermsOfService = request.method == kestrin::HTTPRequest::Method::put;
    } else if (request.path == "/v2/secret/privacy_notice") {
        state_.lastAcknowledgedVersion = request.method == kestrin::HTTPRequest::Method::put
                                             ? std::optional<std::string>("0")
                                             : std::nullopt;
        state_.notifyPrivacyPolicy = request.method == kestrin::HTTPRequest::Method::put;
    }
    return true;
}

namespace {

// As this is a coroutine, the error is kept in the task and reaches whoever awaits it, not the
// code that made the request. The response is built when the body runs, so the backend must
// outlive the task.
sys::Task<std::any> answer(ScriptedBackend* backend, bool succeeded) {
    if (!succeeded) {
        throw serverError();
    }
    co_return std::any(backend->response());
}

} // namespace

// Requests and cached reads use this object, so it must outlive their use through the client. The
// stream closure shares ownership of the published values instead, and does not need the backend.
Kestrin ScriptedBackend::kestrin() {
    Kestrin client = Kestrin::mock(LegalTestSettings());
    client._request = [this](kestrin::HTTPRequest request) {
        // The state changes and the new response is published while the request is being made,
        // before its task is returned. A failed call publishes nothing and leaves the cached
        // response alone.
        const bool succeeded = apply(request);
        if (succeeded) {
            deliver(response());
        }
        return answer(this, succeeded);
    };
    // Empty until the first response has been delivered, by a successful request or by
    // receiveSetupResponse().
    client.cachedSetupResponse = [this] {
        std::lock_guard lock(mutex_);
        return cached_;
    };
    client.setupResponseStream = [published = published_] {
        return kestrin::SetupResponseStream<Response>(published->subscribe());
    };
    return client;
}

TrackingConsentInternalState::Tracker
tracker(std::string id, TrackingConsentInternalState::TrackerConsent consent) {
    return {TrackerInfo(id, id, TrackerCategory::analytics, "", ""), {}, consent};
}

namespace {

// One undecided tracker is enough to ask for the banner. An undecided tracker is published as
// false, just like a denied one: with one accepted and one undecided, the result is a banner with
// the values true and false.
TrackingConsentState
publicState(const TrackingConsentInternalState& state,
            const std::function<std::shared_ptr<sys::ui::ViewController>()>& makeBanner) {
    TrackingConsentState published{TrackingConsentState::Nothing{}, {}};
    if (hasUndefinedConsent(state.trackers)) {
        published.shouldShow = TrackingConsentState::Banner{makeBanner};
    }
    for (const auto& tracker : state.trackers) {
        published.trackers.insert_or_assign(
            tracker.info,
            tracker.consent == TrackingConsentInternalState::TrackerConsent::accepted);
    }
    return published;
}

// Takes the state by value, so the task owns it and no reference to the caller's temporary is
// left.
sys::Task<std::optional<TrackingConsentState>> ready(TrackingConsentState state) {
    co_return state;
}

} // namespace

ScriptedConsent::ScriptedConsent(
    std::shared_ptr<TrackingConsentStateManager> manager,
    std::function<std::shared_ptr<sys::ui::ViewController>()> makeBanner)
    : manager(std::move(manager))
    , makeBanner(std::move(makeBanner)) {}

// The closures copy the shared pointers and the banner maker instead of capturing this, so a
// client keeps working after the ScriptedConsent is gone, and its counts stay visible to the test.
TrackingConsentClient ScriptedConsent::client() const {
    return TrackingConsentClient(
        [manager = manager, starts = starts,
         strategies = strategies](std::vector<TrackingConsentClient::TrackerToRegister> trackers,
                                  TrackingConsentClient::StrategyWhenAddingNewTrackers strategy,
                                  TrackingConsentClient::UIBuilder) {
            ++*starts;
            strategies->push_back(strategy);
            manager->update([&](TrackingConsentInternalState& state) {
                for (auto& registered : trackers) {
                    // The empty last value leaves the new tracker undecided, so registering one is
                    // what makes the state ask for the banner.
                    state.trackers.push_back({registered.info, {registered.behaviour}, {}});
                }
            });
        },
        [manager = manager, makeBanner = makeBanner] {
            return tamblin::mapToStream(manager->subscribe(), [makeBanner](const auto& state) {
                return publicState(state, makeBanner);
            });
        },
        [](std::function<void(TrackingConsentClient::ViewControllerPointer)>) {
            return sys::ui::make<sys::ui::ViewController>();
        },
        [manager = manager, makeBanner = makeBanner, reads = cachedReads] {
            ++*reads;
            return ready(publicState(manager->state(), makeBanner));
        });
}

// Settles all trackers, also those already decided, in a single update, so no state with just some
// of them settled is published in between.
void ScriptedConsent::decide(bool accepted) const {
    manager->update([accepted](TrackingConsentInternalState& state) {
        for (auto& tracker : state.trackers) {
            tracker.consent = accepted ? TrackingConsentInternalState::TrackerConsent::accepted
                                       : TrackingConsentInternalState::TrackerConsent::denied;
        }
    });
}

// Members are initialized in the order the header declares them, and this constructor depends on
// it: banners and the consent state exist before the consent client, and everything the live
// client is built from exists before it. The defaults are copied, not moved, into the member
// because the storage uses the parameter again.
LegalClientFixture::LegalClientFixture(sys::TestMainLoop& loop, sys::UserDefaults defaults)
    : loop(loop)
    , backend(loop)
    , consentState(
          std::make_shared<TrackingConsentStateManager>(TrackingConsentInternalState{}, loop))
    , consent(consentState,
              [banners = banners] {
                  auto banner = sys::ui::make<sys::ui::ViewController>();
                  // Kept as a weak pointer, so the list does not keep a banner alive and a test
                  // can see when it has been released.
                  banners->push_back(banner);
                  return banner;
              })
    , defaults(defaults)
    , client(live(backend.kestrin(),
                  legalStorage(testPersistence(defaults),
                               lurkwell.client().pullback(std::vector<std::string>{"legal"})),
                  vesko.client(), secretmenu::SecretMenu::noop(), lurkwell.client(), consentState,
                  consent.client(), loop)) {}

} // namespace torvlegal::testing
