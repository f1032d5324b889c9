#include "libs/legal/tests/LegalTestSupport.hpp"

namespace torvlegal::testing {

Response ScriptedBackend::response() {
    std::lock_guard lock(mutex_);
    kestrin::KestrinModels::SpecialSettings special;
    special.tosVersion = state_.tosVersion;
    special.tosURL = "https://legal.example/tos";
    special.tosEffectiveDateString = state_.tosEffectiveDate;
    special.pnVersion = state_.pnVersion;
    special.pnURL = "https://legal.example/pp";
    tamblin::JSONValue::Object settings;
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

bool ScriptedBackend::apply(const kestrin::HTTPRequest& request) {
    std::lock_guard lock(mutex_);
    const std::string method(kestrin::rawValue(request.method));
    calls_.push_back({method, request.path, request.bodyParameters});
    if (failing_.contains(method + " " + request.path)) {
        return false;
    }
    const auto version = [](const tamblin::JSONValue& object) {
        return object.decode<std::map<std::string, std::string>>().at("version");
    };
    const auto body = tamblin::JSONValue::object(request.bodyParameters);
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

sys::Task<std::any> answer(ScriptedBackend* backend, bool succeeded) {
    if (!succeeded) {
        throw serverError();
    }
    co_return std::any(backend->response());
}

} // namespace

Kestrin ScriptedBackend::kestrin() {
    Kestrin client = Kestrin::mock(LegalTestSettings());
    client._request = [this](kestrin::HTTPRequest request) {
        const bool succeeded = apply(request);
        if (succeeded) {
            deliver(response());
        }
        return answer(this, succeeded);
    };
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

LegalClientFixture::LegalClientFixture(sys::TestMainLoop& loop, sys::UserDefaults defaults,
                                       std::optional<TrackingConsentClient> consent)
    : loop(loop)
    , backend(loop)
    , consentState(
          std::make_shared<TrackingConsentStateManager>(TrackingConsentInternalState{}, loop))
    , defaults(defaults)
    , client(live(backend.kestrin(),
                  legalStorage(testPersistence(defaults),
                               lurkwell.client().pullback(std::vector<std::string>{"legal"})),
                  vesko.client(), secretmenu::SecretMenu::noop(), lurkwell.client(), consentState,
                  consent.value_or(TrackingConsentClient::noop()), loop)) {}

} // namespace torvlegal::testing
