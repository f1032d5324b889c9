// The analytics manager for tests: a test sets the values and function objects it expects to be
// used; any other member reports "VeskoUnimplemented.<member> is not implemented" through the
// issue reporter and answers an empty value.
#pragma once

#include "libs/analytics/Sources/Core/VeskoManager.hpp"
#include "libs/diagnostics/UnimplementedCall.hpp"

#include <functional>

namespace vesko {

class VeskoUnimplemented final : public VeskoManager {
public:
    // An absent value or function object is one the test did not set.
    std::optional<Map> _sessionDataVeskoValue;
    std::optional<Map> _userInfoVeskoValue;
    std::optional<std::optional<double>> _firstInstallTimestamp;
    std::optional<std::string> _keychainId;
    std::optional<std::string> _userDefaultsId;
    std::optional<sys::UUID> _currentSessionId;
    std::optional<sys::UUID> _currentProcessId;
    std::optional<bool> _installedBeforeVesko;
    std::function<void(const VeskoDependencies&)> _start;
    std::function<void(const std::string&, const tamblin::JSONValue&)> _addSessionData;
    std::function<void(const Map&)> _updateSessionData;
    std::function<void(const std::string&, const tamblin::JSONValue&)> _addUserInfo;
    std::function<void(const Map&)> _updateUserInfo;
    std::function<void(const std::string&, const Map&)> _trackUserAction;
    std::function<void(const std::string&, const Map&)> _trackCustomEvent;
    std::function<void(const std::string&, Severity, const Map&)> _trackLog;
    std::function<void(Severity, const std::string&, const std::string&,
                       const std::optional<std::string>&, const std::optional<std::string>&,
                       const std::optional<std::string>&, const std::optional<std::string>&,
                       const Map&, const std::string&, const std::string&, std::uint64_t)>
        _trackDebugEvent;
    std::function<void(const std::map<std::string, std::int64_t>&)>
        _trackExperimentSegmentsReceived;
    std::function<void(const Map&)> _monetizationFieldsDidChange;
    std::function<void(bool)> _isBaselineUserDidChange;
    std::function<void(bool)> _isFreeUserDidChange;
    std::function<void(bool)> _setAnalyticsTrackingConsent;
    std::function<void(bool)> _setProfilingTrackingConsent;
    std::function<void(const std::set<std::string>&)> _addTechnicalEvents;
    std::function<void(const std::set<std::string>&)> _addProfilingOnlyEvents;

    lurkwell::IssueReporter report = lurkwell::reportUnimplementedCall;

    Map sessionDataVeskoValue() override;
    Map userInfoVeskoValue() override;
    std::optional<double> firstInstallTimestamp() override;
    std::string keychainId() override;
    std::string userDefaultsId() override;
    sys::UUID currentSessionId() override;
    sys::UUID currentProcessId() override;
    bool installedBeforeVesko() override;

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

protected:
    // The short form passes empty texts, not absent ones, as type and description.
    void trackShortDebugEvent(Severity severity, const std::string& message,
                              const std::string& category, const std::optional<std::string>& domain,
                              const std::optional<std::string>& code, const Map& info,
                              const std::string& file, const std::string& function,
                              std::uint64_t line) override;

private:
    template <class T>
    T value(const std::optional<T>& cell, const char* name, T fallback) const;
    template <class Function, class... Arguments>
    void call(const Function& function, const char* name, Arguments&&... arguments) const;
};

} // namespace vesko
