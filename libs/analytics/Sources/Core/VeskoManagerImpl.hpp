// The one object behind the analytics facade: owns the components, starts them in their fixed
// order from one configuration, keeps the user info up to date and reports its changes, and
// turns track calls into payloads for the event manager.
#pragma once

#include "libs/analytics/Sources/Core/APIManager/VeskoAPIManager.hpp"
#include "libs/analytics/Sources/Core/EventManager.hpp"
#include "libs/analytics/Sources/Core/EventStorage.hpp"
#include "libs/analytics/Sources/Core/InstallManager.hpp"
#include "libs/analytics/Sources/Core/SessionManager.hpp"
#include "libs/analytics/Sources/Core/SynchronizationManager.hpp"
#include "libs/analytics/Sources/Core/TrackingConsentManager.hpp"
#include "libs/analytics/Sources/Core/VeskoDependencies.hpp"
#include "libs/analytics/Sources/Core/VeskoManager.hpp"
#include "libs/foundation/LateInit.hpp"

#include <atomic>
#include <memory>
#include <mutex>

namespace vesko {

// Each operation runs on its caller's thread. A change of the user info holds the secrets
// store's lock from the read of the old user info to the read-back of the new one, so two
// concurrent changes neither lose each other nor compare against the same old user info.
class VeskoManagerImpl : public VeskoManager {
public:
    VeskoManagerImpl();

    Map sessionDataVeskoValue() override;
    Map userInfoVeskoValue() override;
    std::optional<double> firstInstallTimestamp() override;
    std::string keychainId() override;
    std::string userDefaultsId() override;
    sys::UUID currentSessionId() override;
    sys::UUID currentProcessId() override;
    bool installedBeforeVesko() override;

    // A second start is refused: the components are started once.
    void start(const VeskoDependencies& dependencies) override;
    void addSessionData(const std::string& key, const tamblin::JSONValue& value) override;
    void updateSessionData(const Map& values) override;
    void addUserInfo(const std::string& key, const tamblin::JSONValue& value) override;
    void updateUserInfo(const Map& values) override;
    void trackUserAction(const std::string& name, const Map& information) override;
    void trackCustomEvent(const std::string& name, const Map& data) override;
    void trackLog(const std::string& name, Severity severity, const Map& data) override;
    using VeskoManager::trackDebugEvent;
    void trackDebugEvent(Severity severity, const std::string& message, const std::string& category,
                         const std::optional<std::string>& domain,
                         const std::optional<std::string>& code,
                         const std::optional<std::string>& type,
                         const std::optional<std::string>& description, const Map& info,
                         const std::string& file, const std::string& function,
                         std::uint64_t line) override;
    void
    trackExperimentSegmentsReceived(const std::map<std::string, std::int64_t>& segments) override;
    void monetizationFieldsDidChange(const Map& fields) override;
    void isBaselineUserDidChange(bool isBaseline) override;
    void isFreeUserDidChange(bool isFree) override;
    void setAnalyticsTrackingConsent(bool accepted) override;
    void setProfilingTrackingConsent(bool accepted) override;
    void addTechnicalEvents(const std::set<std::string>& names) override;
    void addProfilingOnlyEvents(const std::set<std::string>& names) override;

    bool enabled() const { return enabled_; }
    const std::shared_ptr<SessionManagerImpl>& sessionManager() const { return sessionManager_; }
    const std::shared_ptr<EventStorageImpl>& eventStorage() const { return eventStorage_; }

private:
    const VeskoDependencies& dependencies() const;
    // Merges the change into the stored user info and reports what changed.
    void recordUserInfoUpdate(const Map& update);
    void recordFlag(const char* key, bool value);

    std::shared_ptr<VeskoAPIManagerImpl> apiManager_;
    std::shared_ptr<EventStorageImpl> eventStorage_;
    std::shared_ptr<EventManagerImpl> eventManager_;
    std::shared_ptr<InstallManagerImpl> installManager_;
    std::shared_ptr<SessionManagerImpl> sessionManager_;
    std::shared_ptr<SynchronizationManagerImpl> synchronizationManager_;
    std::atomic<bool> enabled_ = false;
    TrackingConsentManager trackingConsent_;
    std::shared_ptr<const VeskoDependencies> unwrappedDependencies_;
    tamblin::LateInit<sys::UUID> currentProcessId_;
    std::once_flag started_;
};

} // namespace vesko
