#include "libs/legal/Implementation/LiveLegalClient.hpp"

#include "libs/foundation/AsyncStreamHelpers.hpp"
#include "libs/legal/Implementation/LegalFlow.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <mutex>
#include <utility>
#include <vector>

namespace torvlegal {
namespace {

using Dependencies = std::shared_ptr<const LiveLegalDependencies>;
using Info = tamblin::JSONValue::Object;

bool currentConsentFlag(const LiveLegalDependencies& dependencies) {
    return consentFlag(dependencies.consentState->state());
}

std::optional<TorvLegal::State> cachedState(const LiveLegalDependencies& dependencies) {
    const std::optional<SetupFacts> facts = dependencies.backend.cachedFacts();
    if (!facts) {
        return std::nullopt;
    }
    return computeLegalState(*facts,
                             dependencies.legalState->state().lastSkippedTermsOfServiceVersion,
                             currentConsentFlag(dependencies));
}

// The feeders hold the client's objects weakly: they do not keep alive the managers whose
// streams they read, so those streams end (and the feeders with them) once the client is gone.
sys::AsyncStream<TorvLegal::State> stateStream(const Dependencies& dependencies) {
    sys::Executor& executor = dependencies->streamExecutor;
    const std::weak_ptr<const LiveLegalDependencies> weak = dependencies;
    auto fromBackend = tamblin::compactMapToStream(
        dependencies->backend.factsStream(),
        [weak](const SetupFacts& facts) -> std::optional<TorvLegal::State> {
            const auto dependencies = weak.lock();
            if (!dependencies) {
                return std::nullopt;
            }
            return computeLegalState(
                facts, dependencies->legalState->state().lastSkippedTermsOfServiceVersion,
                currentConsentFlag(*dependencies));
        },
        executor);
    auto fromLegalState = tamblin::compactMapToStream(
        dependencies->legalState->subscribe(),
        [weak](const InternalState& state) -> std::optional<TorvLegal::State> {
            const auto dependencies = weak.lock();
            if (!dependencies) {
                return std::nullopt;
            }
            const std::optional<SetupFacts> facts = dependencies->backend.cachedFacts();
            if (!facts) {
                dependencies->lurkwell.assertionFailure("cached_setup_response_missing", {},
                                                        __FILE__, __func__, __LINE__);
                return std::nullopt;
            }
            return computeLegalState(*facts, state.lastSkippedTermsOfServiceVersion,
                                     currentConsentFlag(*dependencies));
        },
        executor);
    auto fromConsentState = tamblin::compactMapToStream(
        dependencies->consentState->subscribe(),
        [weak](const TrackingConsentInternalState& state) -> std::optional<TorvLegal::State> {
            const auto dependencies = weak.lock();
            const std::optional<SetupFacts> facts =
                dependencies ? dependencies->backend.cachedFacts() : std::nullopt;
            if (!facts) {
                return std::nullopt;
            }
            return computeLegalState(
                *facts, dependencies->legalState->state().lastSkippedTermsOfServiceVersion,
                consentFlag(state));
        },
        executor);
    return tamblin::merge(
        tamblin::merge(std::move(fromBackend), std::move(fromLegalState), executor),
        std::move(fromConsentState), executor);
}

// Reports the start, then the completion or the failure (passed on) of the request as a failable
// operation of the "legal" client.
sys::Task<> tracked(lurkwell::Lurkwell lurkwell, std::string category, Info info,
                    std::function<sys::Task<>()> request) {
    const lurkwell::DebugEvent event(lurkwell::DebugEvent::Severity::info, {category}, std::nullopt,
                                     std::nullopt, std::move(info));
    const std::string id = sys::UUID().uuidString();
    const auto& operations = lurkwell.failableOperations;
    operations.trackStarted(event, id, __FILE__, __func__, __LINE__);
    try {
        co_await request();
    } catch (...) {
        operations.trackFailed(event, id, std::current_exception(), __FILE__, __func__, __LINE__);
        throw;
    }
    operations.trackCompleted(event, id, __FILE__, __func__, __LINE__);
}

struct AcceptanceRequest {
    std::string category;
    Info info;
    std::function<sys::Task<>()> request;
};

using MakeRequest = std::function<AcceptanceRequest(const SetupFacts&)>;

// Acceptances the user made before any setup response arrived. The user goes on at once; each is
// sent with the versions of the setup response that comes next, and one that fails then waits for
// the one after. One sender runs while any are kept.
class PendingAcceptances {
public:
    // Keeps the request; true when no sender runs yet, so the caller starts one.
    bool keep(MakeRequest request) {
        const std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
        return !std::exchange(senderRunning_, true);
    }
    std::vector<MakeRequest> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(requests_, {});
    }
    void keepAgain(std::vector<MakeRequest> failed) {
        const std::lock_guard lock(mutex_);
        requests_.insert(requests_.begin(), std::make_move_iterator(failed.begin()),
                         std::make_move_iterator(failed.end()));
    }
    // Ends the sender when nothing is kept any more; false when it must go on.
    bool senderMayEnd() {
        const std::lock_guard lock(mutex_);
        if (!requests_.empty()) {
            return false;
        }
        senderRunning_ = false;
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<MakeRequest> requests_;
    bool senderRunning_ = false;
};

// Sends the kept acceptances with each setup response the backend publishes from now on, until
// none is left; ends with the stream (the client gone).
sys::Task<> sendPendingAcceptances(std::weak_ptr<const LiveLegalDependencies> weak,
                                   std::shared_ptr<PendingAcceptances> pending,
                                   sys::AsyncStream<SetupFacts> factsStream) {
    while (const std::optional<SetupFacts> facts = co_await factsStream.next()) {
        const auto dependencies = weak.lock();
        if (!dependencies) {
            co_return;
        }
        std::vector<MakeRequest> failed;
        for (MakeRequest& make : pending->take()) {
            AcceptanceRequest request = make(*facts);
            try {
                co_await tracked(dependencies->lurkwell, std::move(request.category),
                                 std::move(request.info), std::move(request.request));
            } catch (...) {
                // recorded as failed by `tracked`; sent again with the next setup response
                failed.push_back(std::move(make));
            }
        }
        pending->keepAgain(std::move(failed));
        if (pending->senderMayEnd()) {
            co_return;
        }
    }
}

// On the main thread: marks the consent state, then (outside the main thread) sends the request
// the cached facts allow. Without facts it completes, keeping the request for the first setup
// response to come.
sys::Task<> acceptance(Dependencies dependencies, std::shared_ptr<PendingAcceptances> pending,
                       MakeRequest makeRequest) {
    co_await sys::resumeOn(sys::mainLoop());
    dependencies->consentState->update(
        [](TrackingConsentInternalState& state) { state.hasShownPPAckInCurrentSession = true; });
    std::optional<SetupFacts> facts = dependencies->backend.cachedFacts();
    if (!facts) {
        // Subscribed before the cache is read again, so a setup response that arrives in
        // between is either cached or in the stream.
        sys::AsyncStream<SetupFacts> factsStream = dependencies->backend.factsStream();
        facts = dependencies->backend.cachedFacts();
        if (!facts) {
            if (pending->keep(std::move(makeRequest))) {
                sys::spawn(sys::globalQueue(),
                           sendPendingAcceptances(dependencies, pending, std::move(factsStream)));
            }
            co_return;
        }
    }
    AcceptanceRequest request = makeRequest(*facts);
    co_await sys::spawn(sys::globalQueue(),
                        tracked(dependencies->lurkwell, std::move(request.category),
                                std::move(request.info), std::move(request.request)));
}

// The acceptance of one document: its version read from the special settings, sent with `send`.
TorvLegal::Acceptance oneDocument(Dependencies dependencies,
                                  std::shared_ptr<PendingAcceptances> pending, const char* category,
                                  std::string kestrin::KestrinModels::SpecialSettings::* version,
                                  std::function<sys::Task<>(std::string)> send) {
    return [dependencies, pending, category, version, send] {
        return acceptance(
            dependencies, pending, [category, version, send](const SetupFacts& facts) {
                const std::string& current = facts.specialSettings.*version;
                return AcceptanceRequest{category,
                                         {{"version", tamblin::JSONValue::string(current)}},
                                         [send, current] { return send(current); }};
            });
    };
}

void skipTermsOfServiceUpdate(const LiveLegalDependencies& dependencies) {
    const std::optional<SetupFacts> facts = dependencies.backend.cachedFacts();
    if (!facts) {
        return;
    }
    const std::string& version = facts->specialSettings.tosVersion;
    dependencies.lurkwell.track(
        lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::info, {"skip_terms_of_service_update"},
                             std::nullopt, std::nullopt,
                             {{"version", tamblin::JSONValue::string(version)}}),
        __FILE__, __func__, __LINE__);
    dependencies.legalState->setLastSkippedTermsOfServiceVersion(version);
}

} // namespace

TorvLegal makeLiveLegalClient(LiveLegalDependencies inputs) {
    const auto dependencies = std::make_shared<const LiveLegalDependencies>(std::move(inputs));
    const auto backend = dependencies->backend;
    const auto pending = std::make_shared<PendingAcceptances>();
    TorvLegal::Acceptance first = [dependencies, pending, backend] {
        return acceptance(dependencies, pending, [backend](const SetupFacts& facts) {
            const std::string& terms = facts.specialSettings.tosVersion;
            const std::string& notice = facts.specialSettings.pnVersion;
            return AcceptanceRequest{
                "first_legal_acceptance",
                {{"tos_version", tamblin::JSONValue::string(terms)},
                 {"pn_version", tamblin::JSONValue::string(notice)}},
                [backend, terms, notice] { return backend.acceptLegalDocuments(notice, terms); }};
        });
    };
    TorvLegal::Acceptance terms = oneDocument(dependencies, pending, "update_terms_of_service",
                                              &kestrin::KestrinModels::SpecialSettings::tosVersion,
                                              backend.acceptTermsOfService);
    TorvLegal::Acceptance notice = oneDocument(dependencies, pending, "update_privacy_notice",
                                               &kestrin::KestrinModels::SpecialSettings::pnVersion,
                                               backend.acceptPrivacyNotice);
    TorvLegal::CachedState cached = [dependencies] { return cachedState(*dependencies); };
    TorvLegal::SkipTermsOfServiceUpdate skip = [dependencies] {
        skipTermsOfServiceUpdate(*dependencies);
    };
    TorvLegal::ShowLegalFlowIfNeeded flow =
        [inputs = LegalFlowInputs{cached, first, skip, terms, notice, dependencies->vesko,
                                  dependencies->lurkwell, dependencies->trackingConsent}](
            LegalAcceptanceNavigation navigation, LegalAcceptanceConfiguration configuration,
            std::optional<InAppTrackingConfiguration> inAppTracking) {
            return computeShowLegalFlowIfNeeded(inputs, std::move(navigation),
                                                std::move(configuration), std::move(inAppTracking));
        };
    return TorvLegal(
        std::move(cached), std::move(first), std::move(skip),
        [dependencies] { return stateStream(dependencies); }, std::move(notice), std::move(terms),
        std::move(flow), dependencies->trackingConsent);
}

} // namespace torvlegal
