// The inert analytics manager: fixed empty answers, every operation ignored.
#pragma once

#include "libs/analytics/Sources/Core/VeskoManager.hpp"
#include "libs/analytics/VeskoWitness.hpp"

namespace vesko {

// Answers each question with a constant and ignores each operation, so code that needs a manager
// can run without a configuration, storage or network. It keeps no state: data added to the
// session or the user info is not found when read back.
class VeskoNoop final : public VeskoManager {
public:
    Map sessionDataVeskoValue() override { return {}; }
    Map userInfoVeskoValue() override { return {}; }
    // No timestamp rather than zero, which a caller could take for a real time.
    std::optional<double> firstInstallTimestamp() override { return std::nullopt; }
    std::string keychainId() override { return {}; }
    std::string userDefaultsId() override { return {}; }
    // Both ids come from the same placeholder, which VeskoUnimplemented also falls back on, so do
    // not use them to tell sessions or processes apart.
    sys::UUID currentSessionId() override { return VeskoWitness::placeholderUUID(); }
    sys::UUID currentProcessId() override { return VeskoWitness::placeholderUUID(); }
    bool installedBeforeVesko() override { return false; }

    // The configuration is not looked at, so start may be called repeatedly or left out.
    void start(const VeskoDependencies&) override {}
    void addSessionData(const std::string&, const tamblin::JSONValue&) override {}
    void updateSessionData(const Map&) override {}
    void addUserInfo(const std::string&, const tamblin::JSONValue&) override {}
    void updateUserInfo(const Map&) override {}
    void trackUserAction(const std::string&, const Map&) override {}
    void trackCustomEvent(const std::string&, const Map&) override {}
    void trackLog(const std::string&, Severity, const Map&) override {}
    using VeskoManager::trackDebugEvent;
    // Short debug events end here too, by way of the base class's default hook.
    void trackDebugEvent(Severity, const std::string&, const std::string&,
                         const std::optional<std::string>&, const std::optional<std::string>&,
                         const std::optional<std::string>&, const std::optional<std::string>&,
                         const Map&, const std::string&, const std::string&,
                         std::uint64_t) override {}
    void trackExperimentSegmentsReceived(const std::map<std::string, std::int64_t>&) override {}
    void monetizationFieldsDidChange(const Map&) override {}
    void isBaselineUserDidChange(bool) override {}
    void isFreeUserDidChange(bool) override {}
    void setAnalyticsTrackingConsent(bool) override {}
    void setProfilingTrackingConsent(bool) override {}
    void addTechnicalEvents(const std::set<std::string>&) override {}
    void addProfilingOnlyEvents(const std::set<std::string>&) override {}
};

} // namespace vesko
