// Owns the backend client's persisted state: loads it once, changes it one caller at a time,
// writes it to its store after every change, tells the analytics client when the baseline flag
// or the experiment segments change, and publishes every newly cached setup response.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/backend/Implementation/KestrinLogger.hpp"
#include "libs/backend/Implementation/KestrinState.hpp"
#include "libs/backend/Implementation/Support/PublishedValues.hpp"
#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/backend/Interface/SetupResponseStream.hpp"
#include "libs/diagnostics/ErrorCode.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/storage/Persistence/Storage.hpp"

#include <mutex>
#include <utility>

namespace kestrin {

// The event of a stored state that could not be read (or a cache that cannot be rebuilt).
inline lurkwell::DebugEvent readStateFailed(const std::exception_ptr& error) {
    return lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::error,
                                {"persistence", "read_state"}, "Failed to read the persisted state",
                                lurkwell::errorCodeText(error),
                                {{"error", lurkwell::errorDescription(error)}});
}

// The event of a stored endpoint override that could not be read and was dropped.
inline lurkwell::DebugEvent readEndpointOverrideFailed(const std::exception_ptr& error) {
    return lurkwell::DebugEvent(
        lurkwell::DebugEvent::Severity::error, {"persistence", "read_backend_endpoint_override"},
        "Dropped the stored backend endpoint override", lurkwell::errorCodeText(error),
        {{"error", lurkwell::errorDescription(error)}});
}

template <class AppSettings>
class StateManager {
public:
    using StateType = State<AppSettings>;
    using Response = SetupResponse<AppSettings>;

    // Published setup responses reach the subscribers through tasks on `publishing`, which
    // must outlive the subscriptions.
    StateManager(persistence::Storage<StateType> storage, lurkwell::Lurkwell lurkwell,
                 vesko::VeskoWitness vesko, sys::Executor& publishing)
        : storage_(std::move(storage))
        , lurkwell_(std::move(lurkwell))
        , vesko_(std::move(vesko))
        , published_(publishing)
        , state_(getState(storage_, lurkwell_)) {}

    // The stored state; the empty state when nothing is stored, or when the store cannot be
    // read (which is reported, and leaves the stored bytes as they are). Never fails.
    static StateType getState(const persistence::Storage<StateType>& storage,
                              const lurkwell::Lurkwell& lurkwell) {
        try {
            StateType state = storage.get().value_or(StateType());
            if (const auto dropped = std::exchange(state.droppedEndpointOverride, nullptr)) {
                kestrinLogger().error("Dropped the stored backend endpoint override: " +
                                      lurkwell::errorDescription(dropped));
                lurkwell.track(readEndpointOverrideFailed(dropped),
                               "Kestrin/Implementation/StateManager", "getState(lurkwell:)",
                               __LINE__);
            }
            return state;
        } catch (...) {
            const auto error = std::current_exception();
            kestrinLogger().error("Failed to read the persisted state: " +
                                  lurkwell::errorDescription(error));
            lurkwell.track(readStateFailed(error), "Kestrin/Implementation/StateManager",
                           "getState(lurkwell:)", __LINE__);
            return StateType();
        }
    }

    StateType state() const {
        std::lock_guard lock(mutex_);
        return state_;
    }

    // Stores the new halves when they differ from the cached ones; without an app-settings
    // half only the other half is replaced. Updates run one at a time from reading the cached
    // halves to writing the new ones, so concurrent updates with the same news tell the
    // analytics client once.
    void
    updateCached(std::optional<typename StateType::CachedAppSettings> appSettingsToCache,
                 const typename StateType::CachedWithoutAppSettings& withoutAppSettingsToCache) {
        const auto newAppSettings =
            appSettingsToCache ? appSettingsToCache->wrappedValue() : std::nullopt;
        const auto newWithout = withoutAppSettingsToCache.wrappedValue();
        if (!newWithout) {
            return;
        }
        std::lock_guard update(updateMutex_);
        const StateType current = state();
        if (!changes(current, newAppSettings, *newWithout)) {
            return;
        }
        notifyAnalytics(current, *newWithout);

        std::lock_guard lock(mutex_);
        StateType next =
            appSettingsToCache
                ? StateType(withoutAppSettingsToCache, *appSettingsToCache,
                            state_.backendEndpointOverride, state_.secretMenuFavouriteExperiments)
                : state_.with(withoutAppSettingsToCache);
        assign(std::move(next));
        if (auto response = state_.cachedSetupResponse()) {
            published_.publish(*response);
            return;
        }
        const auto error = std::make_exception_ptr(
            KestrinError::SetupResponseError(SetupResponseError::CachedSetupResponseNotComplete{}));
        kestrinLogger().error("Failed to recreate the persisted `SetupResponse`");
        lurkwell_.track(readStateFailed(error), "Kestrin/Implementation/StateManager",
                        "updateCached(appSettingsWithAsJSONValueToCache:"
                        "setupResponseWithoutAppSettingsToCache:)",
                        __LINE__);
    }

    void toggleSecretMenuFavourite(const std::string& experiment) {
        std::lock_guard lock(mutex_);
        StateType next = state_;
        if (!next.secretMenuFavouriteExperiments.erase(experiment)) {
            next.secretMenuFavouriteExperiments.insert(experiment);
        }
        assign(std::move(next));
    }

    void setBackendEndpointOverride(std::optional<BackendEndpointOverride> endpointOverride) {
        std::lock_guard lock(mutex_);
        StateType next = state_;
        next.backendEndpointOverride = std::move(endpointOverride);
        assign(std::move(next));
    }

    void clearCachedSetupResponse() {
        std::lock_guard update(updateMutex_);
        std::lock_guard lock(mutex_);
        assign(state_.clearingCachedSetupResponse());
    }

    // Puts a response on the stream without touching the state.
    void yieldSetupResponse(const Response& response) { published_.publish(response); }

    // The setup responses published from now on.
    SetupResponseStream<Response> subscribe() {
        return SetupResponseStream<Response>(published_.subscribe());
    }

private:
    static bool
    changes(const StateType& current,
            const std::optional<AppSettingsWithAsJSONValue<AppSettings>>& newAppSettings,
            const SetupResponseWithoutAppSettings<AppSettings>& newWithout) {
        const auto cachedWithout = current.setupResponseWithoutAppSettings.wrappedValue();
        const bool withoutChanged = !cachedWithout || !(*cachedWithout == newWithout);
        if (!newAppSettings) {
            return withoutChanged;
        }
        const auto cachedAppSettings = current.appSettingsWithAsJSONValue.wrappedValue();
        return !cachedAppSettings || !(*cachedAppSettings == *newAppSettings) || withoutChanged;
    }

    void notifyAnalytics(const StateType& current,
                         const SetupResponseWithoutAppSettings<AppSettings>& newWithout) const {
        const auto old = current.cachedSetupResponse();
        const auto& fresh = newWithout.settings.specialSettings;
        if (!old || old->settings.specialSettings.isBaselineUser != fresh.isBaselineUser) {
            vesko_.isBaselineUserDidChange(fresh.isBaselineUser);
        }
        if (!old || old->settings.specialSettings.experiments != fresh.experiments) {
            vesko_.trackExperimentSegmentsReceived(fresh.experiments);
        }
    }

    // Called with the lock held.
    void assign(StateType next) {
        state_ = std::move(next);
        try {
            storage_.set(state_);
        } catch (const std::exception& error) {
            kestrinLogger().error(std::string("Failed to persist the state: ") + error.what());
        }
    }

    persistence::Storage<StateType> storage_;
    lurkwell::Lurkwell lurkwell_;
    vesko::VeskoWitness vesko_;
    PublishedValues<Response> published_;
    // Held by an update of the cached halves from its read to its write; analytics is told
    // under it but outside mutex_, so a reader called back from analytics does not deadlock.
    std::mutex updateMutex_;
    mutable std::mutex mutex_; // guards state_
    StateType state_;
};

} // namespace kestrin
