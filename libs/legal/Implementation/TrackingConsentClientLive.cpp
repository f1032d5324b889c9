/*
 * Holds the consent decision of each registered tracker and serves it as a public state, a banner
 * and a settings screen. `start` settles new registrations against the decisions remembered in the
 * analytics user info, and `save` applies what a consent screen hands back; both write to the
 * state manager first and then tell the trackers and analytics. An observer on the main loop turns
 * each state manager change into a public state and publishes it through the wrapper. The client's
 * function objects own the shared `LiveConsent`, while the observer and the screens' save hold it
 * weakly.
 */
#include "libs/legal/Implementation/TrackingConsentClientLive.hpp"

#include "libs/legal/Implementation/ConsentInformationScreen.hpp"
#include "libs/legal/Implementation/LegalAnalytics.hpp"
#include "libs/legal/Implementation/TrackingConsentStateMulticastWrapper.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/MainLoop.hpp"

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace torvlegal {
namespace {

using Tracker = TrackingConsentInternalState::Tracker;
using TrackerConsent = TrackingConsentInternalState::TrackerConsent;
using Strategy = TrackingConsentClient::StrategyWhenAddingNewTrackers;
using UIBuilder = TrackingConsentClient::UIBuilder;

constexpr const char* fatalPlace = "TorvLegalImplementation/TrackingConsentClient+Live";

// What the function objects of one client share.
struct LiveConsent : std::enable_shared_from_this<LiveConsent> {
    // By the time `wrapper` is built the parameter has been moved from, so the executor is read
    // from the member through `this->`. This relies on `inputs` being declared before `wrapper`.
    explicit LiveConsent(LiveTrackingConsentInputs inputs)
        : inputs(std::move(inputs))
        , wrapper(this->inputs.executor.get()) {}
    // Cancelling the observer ends its wait for the next state, so its task can finish.
    ~LiveConsent() {
        if (observer) {
            observer.cancel();
        }
    }
    LiveConsent(const LiveConsent&) = delete;
    LiveConsent& operator=(const LiveConsent&) = delete;

    LiveTrackingConsentInputs inputs;
    TrackingConsentStateMulticastWrapper wrapper;
    mutable std::mutex builderMutex;
    // Empty until `start`. Until then `showSettingsUI` falls back to the information screen,
    // whereas making a banner without it is fatal.
    std::optional<UIBuilder> uiBuilder;
    // Only the observer of the latest `start` publishes.
    std::atomic<std::uint64_t> observerGeneration = 0;
    sys::TaskHandle<void> observer;

    // Returns a copy, so the lock is released before the builder is used to make a screen.
    std::optional<UIBuilder> currentUIBuilder() const {
        std::lock_guard lock(builderMutex);
        return uiBuilder;
    }

    // The save holds the client on the main thread only: a pool thread holding the last owner
    // would end the client there, after its main loop may be gone.
    ConsentScreensInputs screensInputs() {
        return ConsentScreensInputs{
            [weak = weak_from_this()](TrackingPreferences preferences) -> sys::Task<> {
                co_await sys::resumeOn(sys::mainLoop());
                if (const auto self = weak.lock()) {
                    co_await self->save(std::move(preferences));
                }
            },
            inputs.openURL,
            inputs.privacyPolicyURL,
            inputs.vesko,
            inputs.lurkwell,
            inputs.stateManager,
            inputs.executor};
    }

    TrackingConsentState publicState(const TrackingConsentInternalState& state) {
        TrackingConsentState published{TrackingConsentState::Nothing{}, {}};
        // One undecided tracker is enough to ask for the banner. With A accepted and B undefined,
        // the state carries a banner and the values A true, B false; in the map alone, undefined
        // and denied look the same.
        if (hasUndefinedConsent(state.trackers)) {
            // The builder is looked up when the banner is made, not when the state is published,
            // so a later `start` supplies its own builder even to an older state. The client must
            // still be alive at that point.
            published.shouldShow = TrackingConsentState::Banner{[weak = weak_from_this()] {
                const auto self = weak.lock();
                const auto builder = self ? self->currentUIBuilder() : std::nullopt;
                if (!builder) {
                    sys::fatal("", fatalPlace);
                }
                return makeBannerScreen(*builder, self->screensInputs());
            }};
        }
        for (const Tracker& tracker : state.trackers) {
            published.trackers.insert_or_assign(tracker.info,
                                                tracker.consent == TrackerConsent::accepted);
        }
        return published;
    }

    // Static and given a weak pointer, so that waiting for a state doesn't keep the client alive;
    // the strong pointer lasts for one pass of the loop only.
    static sys::Task<> observe(std::weak_ptr<LiveConsent> weak,
                               sys::AsyncStream<TrackingConsentInternalState> states,
                               std::uint64_t generation) {
        while (auto state = co_await states.next()) {
            co_await sys::resumeOn(sys::mainLoop());
            const auto self = weak.lock();
            // Checked after the hop to the main loop, because a newer `start` may have taken over
            // while this state was on its way.
            if (!self || self->observerGeneration.load() != generation) {
                co_return;
            }
            self->wrapper.publish(self->publicState(*state));
        }
    }

    // Subscribed before it returns, so it sees the state that `start` then yields.
    void launchObserver() {
        // Raised before the old observer is cancelled: one already past its wait then finds
        // generation 1 against 2, say, and leaves without publishing.
        const std::uint64_t generation = ++observerGeneration;
        if (observer) {
            observer.cancel();
        }
        observer =
            sys::spawn(sys::mainLoop(),
                       observe(weak_from_this(), inputs.stateManager->subscribe(), generation));
    }

    // The remembered decisions; an entry that is not a JSON boolean is ignored alone.
    std::map<std::string, bool> rememberedDecisions() const {
        std::map<std::string, bool> decisions;
        for (const auto& [id, value] : storedPrivacySettingsUserProperty(inputs.vesko)) {
            // Stored values of {a: true, b: "yes"} give {a: true}; b then counts as undecided in
            // `settle`.
            if (const auto* accepted = std::get_if<bool>(&value.payload())) {
                decisions.emplace(id, *accepted);
            }
        }
        return decisions;
    }

    // One registration per id: the first is kept, each later one reported and dropped.
    std::vector<TrackingConsentClient::TrackerToRegister>
    firstRegistrations(std::vector<TrackingConsentClient::TrackerToRegister> registrations) const {
        std::vector<TrackingConsentClient::TrackerToRegister> kept;
        std::unordered_set<std::string> ids;
        for (auto& registration : registrations) {
            // The set copies the id and the registration is moved only when kept, so the id is
            // still readable for the report in the other branch. The order of the kept
            // registrations is unchanged.
            if (ids.insert(registration.info.id).second) {
                kept.push_back(std::move(registration));
            } else {
                inputs.lurkwell.assertionFailure(
                    "tracker_registered_twice",
                    {{"tracker_id", tamblin::JSONValue::string(registration.info.id)}}, __FILE__,
                    __func__, __LINE__);
            }
        }
        return kept;
    }

    // Used by both `start` and `save`. Every decided tracker gets its callback, not only those
    // whose consent changed, so at each start a tracker hears its remembered decision again.
    // Undecided trackers are not called and add nothing to the user info.
    void applyDecisions(const Trackers& trackers) const {
        Trackers decided;
        std::ranges::copy_if(trackers, std::back_inserter(decided), [](const Tracker& tracker) {
            return tracker.consent != TrackerConsent::undefined;
        });
        if (decided.empty()) {
            return;
        }
        for (const Tracker& tracker : decided) {
            if (tracker.behaviour.callback) {
                tracker.behaviour.callback(tracker.consent == TrackerConsent::accepted);
            }
        }
        // Starts from the stored values so that decisions for ids not registered this time stay in
        // the map: stored {old: true} with a newly denied tracker a gives {old: true, a: false}.
        vesko::VeskoValueMap merged = storedPrivacySettingsUserProperty(inputs.vesko);
        for (auto& [id, value] : privacySettingsAnalyticsValues(acceptanceById(decided))) {
            merged.insert_or_assign(id, std::move(value));
        }
        inputs.vesko._updateUserInfo(
            {{"privacy_settings", tamblin::JSONValue::object(std::move(merged))}});
    }

    // The order matters. The builder is stored before any state that could ask for a banner is
    // published, the observer subscribes before the update it has to see, and the trackers are
    // told once the state manager already holds the settled decisions.
    void start(std::vector<TrackingConsentClient::TrackerToRegister> registrations,
               Strategy strategy, UIBuilder builder) {
        {
            std::lock_guard lock(builderMutex);
            uiBuilder = std::move(builder);
        }
        launchObserver();
        inputs.vesko._addTechnicalEvents(
            {"privacy_settings_updated", "first_party_analytics_disabled"});
        const Trackers settled =
            settle(firstRegistrations(std::move(registrations)), rememberedDecisions(), strategy);
        inputs.stateManager->update(
            [&settled](TrackingConsentInternalState& state) { state.trackers = settled; });
        applyDecisions(settled);
    }

    // Main thread.
    sys::Task<> save(TrackingPreferences preferences) {
        // The state is read, changed and written back without a suspension in between, so two
        // saves on the main thread can't overwrite each other's result.
        const Trackers current = inputs.stateManager->state().trackers;
        const Trackers changed = applying(preferences, current);
        // Saving the same choices again publishes nothing, calls no tracker and records no event.
        if (changed == current) {
            co_return;
        }
        inputs.stateManager->update(
            [&changed](TrackingConsentInternalState& state) { state.trackers = changed; });
        applyDecisions(changed);
        trackPrivacySettingsUpdated(inputs.vesko, acceptanceById(changed),
                                    inputs.privacyPolicyURL());
    }

    TrackingConsentClient::ViewControllerPointer
    showSettingsUI(std::function<void(TrackingConsentClient::ViewControllerPointer)> dismiss) {
        const std::optional<UIBuilder> builder = currentUIBuilder();
        if (!builder) {
            return makeConsentInformationScreen(std::move(dismiss));
        }
        return makeSettingsScreen(*builder, screensInputs(), std::move(dismiss));
    }
};

// Takes the state by value, so the coroutine owns it however late the task is awaited.
sys::Task<std::optional<TrackingConsentState>> ready(std::optional<TrackingConsentState> state) {
    co_return state;
}

} // namespace

// Works in two passes: remembered decisions first, then the gaps. Say A (analytics) is remembered
// as accepted, and B (analytics) and C (profiling) are new. B becomes accepted through its
// category; C becomes denied under `neverAskAndFallbackToDeny` and otherwise stays undefined,
// which brings up the banner.
Trackers settle(const std::vector<TrackingConsentClient::TrackerToRegister>& registrations,
                const std::map<std::string, bool>& remembered, Strategy strategy) {
    Trackers trackers;
    for (const auto& registration : registrations) {
        const auto found = remembered.find(registration.info.id);
        const TrackerConsent consent =
            found == remembered.end()
                ? TrackerConsent::undefined
                : (found->second ? TrackerConsent::accepted : TrackerConsent::denied);
        trackers.push_back({registration.info, {registration.behaviour}, consent});
    }
    // With no remembered decision for these trackers, all stay undefined whatever the strategy, so
    // even `neverAskAndFallbackToDeny` leads to a banner the first time. An empty list also
    // returns here.
    if (std::ranges::all_of(trackers, [](const Tracker& tracker) {
            return tracker.consent == TrackerConsent::undefined;
        })) {
        return trackers;
    }
    // Looped over as a copy, because `setTracker` changes `trackers` during the loop.
    const Trackers firstConsents = trackers;
    for (const Tracker& undecided : firstConsents) {
        if (undecided.consent != TrackerConsent::undefined) {
            continue;
        }
        Tracker decided = undecided;
        const bool categoryAccepted = std::ranges::any_of(
            trackersOf(undecided.info.category, trackers),
            [](const Tracker& tracker) { return tracker.consent == TrackerConsent::accepted; });
        // Only acceptance spreads within a category. A remembered denial beside an undecided
        // tracker does not decide it; that is left to the strategy.
        if (categoryAccepted) {
            decided.consent = TrackerConsent::accepted;
        } else if (strategy == Strategy::neverAskAndFallbackToDeny) {
            decided.consent = TrackerConsent::denied;
        }
        setTracker(decided, decided.info.id, trackers);
    }
    return trackers;
}

// Works on its own copy of the trackers, which lets `save` compare the result with the current
// state. For a custom choice, ids that match no tracker are ignored, and trackers the choice
// doesn't name keep their consent.
Trackers applying(const TrackingPreferences& preferences, Trackers trackers) {
    if (const auto* custom = std::get_if<TrackingPreferences::Custom>(&preferences.value)) {
        for (const auto& [id, accepted] : custom->acceptanceById) {
            for (Tracker& tracker : trackers) {
                if (tracker.info.id == id) {
                    tracker.consent = accepted ? TrackerConsent::accepted : TrackerConsent::denied;
                }
            }
        }
        return trackers;
    }
    // Any choice other than custom or accept-all counts as a denial, applied to profiling first
    // and then to analytics.
    const bool accepted = std::holds_alternative<TrackingPreferences::AcceptAll>(preferences.value);
    return settingConsent(
        TrackerCategory::analytics, accepted,
        settingConsent(TrackerCategory::profiling, accepted, std::move(trackers)));
}

std::optional<sys::URL> privacyPolicyURL(const std::string& pnURL) {
    return sys::URL::fromString(pnURL);
}

LiveTrackingConsent makeLiveTrackingConsent(LiveTrackingConsentInputs inputs) {
    const auto live = std::make_shared<LiveConsent>(std::move(inputs));
    TrackingConsentClient client(
        [live](std::vector<TrackingConsentClient::TrackerToRegister> trackers, Strategy strategy,
               UIBuilder builder) {
            live->start(std::move(trackers), strategy, std::move(builder));
        },
        [live] { return live->wrapper.stream(); },
        [live](std::function<void(TrackingConsentClient::ViewControllerPointer)> dismiss) {
            return live->showSettingsUI(std::move(dismiss));
        },
        [live] { return ready(live->wrapper.latestState()); });
    // The save function handed out beside the client holds the shared state weakly, unlike the
    // client's own function objects, so it has an effect only while a copy of the client is alive.
    return LiveTrackingConsent{std::move(client), live->screensInputs().saveTrackingPreferences};
}

} // namespace torvlegal
