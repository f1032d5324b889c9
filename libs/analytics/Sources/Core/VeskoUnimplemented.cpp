/*
 * A test fills in the members it expects to be used, and the interface methods read them.
 * Questions go through value, which returns the set answer or reports the method's name and gives
 * a fallback. Operations go through call, which runs the set function or makes the same kind of
 * report. A test thus learns which part of the manager was used without having been provided for.
 */
#include "libs/analytics/Sources/Core/VeskoUnimplemented.hpp"

#include "libs/analytics/VeskoWitness.hpp"

namespace vesko {
namespace {

// The name "trackLog" gives "VeskoUnimplemented.trackLog is not implemented".
std::string message(const char* name) {
    return std::string("VeskoUnimplemented.") + name + " is not implemented";
}

} // namespace

// Defined here and not in a header, which works as long as its uses stay in this file.
template <class T>
T VeskoUnimplemented::value(const std::optional<T>& cell, const char* name, T fallback) const {
    if (cell) {
        return *cell;
    }
    report(message(name));
    // If report returns, the code under test goes on with a harmless answer, so one run can show
    // several unprovided methods.
    return fallback;
}

template <class Function, class... Arguments>
void VeskoUnimplemented::call(const Function& function, const char* name,
                              Arguments&&... arguments) const {
    // The function must be testable as a bool, as std::function is; an empty one is reported, not
    // called. A result it returns is ignored.
    if (function) {
        function(std::forward<Arguments>(arguments)...);
    } else {
        report(message(name));
    }
}

VeskoManager::Map VeskoUnimplemented::sessionDataVeskoValue() {
    return value(_sessionDataVeskoValue, "sessionDataVeskoValue", Map());
}
VeskoManager::Map VeskoUnimplemented::userInfoVeskoValue() {
    return value(_userInfoVeskoValue, "userInfoVeskoValue", Map());
}
std::optional<double> VeskoUnimplemented::firstInstallTimestamp() {
    // The cell is an optional holding an optional. Setting it to an empty inner value answers "no
    // timestamp" without a report, while leaving the outer one empty reports.
    return value(_firstInstallTimestamp, "firstInstallTimestamp", std::optional<double>());
}
std::string VeskoUnimplemented::keychainId() {
    return value(_keychainId, "keychainId", std::string());
}
std::string VeskoUnimplemented::userDefaultsId() {
    return value(_userDefaultsId, "userDefaultsId", std::string());
}
sys::UUID VeskoUnimplemented::currentSessionId() {
    return value(_currentSessionId, "currentSessionId", VeskoWitness::placeholderUUID());
}
sys::UUID VeskoUnimplemented::currentProcessId() {
    return value(_currentProcessId, "currentProcessId", VeskoWitness::placeholderUUID());
}
bool VeskoUnimplemented::installedBeforeVesko() {
    return value(_installedBeforeVesko, "installedBeforeVesko", false);
}

void VeskoUnimplemented::start(const VeskoDependencies& dependencies) {
    call(_start, "dependencies", dependencies);
}
void VeskoUnimplemented::addSessionData(const std::string& key, const tamblin::JSONValue& value) {
    call(_addSessionData, "addSessionData", key, value);
}
void VeskoUnimplemented::updateSessionData(const Map& values) {
    call(_updateSessionData, "updateSessionData", values);
}
void VeskoUnimplemented::addUserInfo(const std::string& key, const tamblin::JSONValue& value) {
    call(_addUserInfo, "addUserInfo", key, value);
}
void VeskoUnimplemented::updateUserInfo(const Map& values) {
    call(_updateUserInfo, "updateUserInfo", values);
}
void VeskoUnimplemented::trackUserAction(const std::string& name, const Map& information) {
    call(_trackUserAction, "trackUserAction", name, information);
}
void VeskoUnimplemented::trackCustomEvent(const std::string& name, const Map& data) {
    call(_trackCustomEvent, "trackCustomEvent", name, data);
}
void VeskoUnimplemented::trackLog(const std::string& name, Severity severity, const Map& data) {
    // Logs have a function of their own and do not become debug events as in the live manager, so
    // setting _trackDebugEvent does not catch them.
    call(_trackLog, "trackLog", name, severity, data);
}
void VeskoUnimplemented::trackDebugEvent(
    Severity severity, const std::string& message, const std::string& category,
    const std::optional<std::string>& domain, const std::optional<std::string>& code,
    const std::optional<std::string>& type, const std::optional<std::string>& description,
    const Map& info, const std::string& file, const std::string& function, std::uint64_t line) {
    call(_trackDebugEvent, "trackDebugEvent", severity, message, category, domain, code, type,
         description, info, file, function, line);
}
// Replaces the base class's hook. The type and description passed on hold a value here, where the
// base passes std::nullopt, so a test that compares them has to expect strings for a short event.
void VeskoUnimplemented::trackShortDebugEvent(Severity severity, const std::string& message,
                                              const std::string& category,
                                              const std::optional<std::string>& domain,
                                              const std::optional<std::string>& code,
                                              const Map& info, const std::string& file,
                                              const std::string& function, std::uint64_t line) {
    // Both forms end in the one _trackDebugEvent function, and an unset one is reported under that
    // name for either.
    trackDebugEvent(severity, message, category, domain, code, std::string(), std::string(), info,
                    file, function, line);
}
void VeskoUnimplemented::trackExperimentSegmentsReceived(
    const std::map<std::string, std::int64_t>& segments) {
    call(_trackExperimentSegmentsReceived, "trackExperimentSegmentsReceived", segments);
}
void VeskoUnimplemented::monetizationFieldsDidChange(const Map& fields) {
    // The fields arrive as given; there is no merge with stored ones as in the live manager.
    call(_monetizationFieldsDidChange, "monetizationFieldsDidChange", fields);
}
void VeskoUnimplemented::isBaselineUserDidChange(bool isBaseline) {
    // Each call reaches the function, even with an unchanged value, which the live manager would
    // skip.
    call(_isBaselineUserDidChange, "isBaselineUserDidChange", isBaseline);
}
void VeskoUnimplemented::isFreeUserDidChange(bool isFree) {
    call(_isFreeUserDidChange, "isFreeUserDidChange", isFree);
}
void VeskoUnimplemented::setAnalyticsTrackingConsent(bool accepted) {
    // Nothing is remembered, so consent given or refused here has no influence on trackUserAction.
    call(_setAnalyticsTrackingConsent, "setAnalyticsTrackingConsent", accepted);
}
void VeskoUnimplemented::setProfilingTrackingConsent(bool accepted) {
    call(_setProfilingTrackingConsent, "setProfilingTrackingConsent", accepted);
}
void VeskoUnimplemented::addTechnicalEvents(const std::set<std::string>& names) {
    // The names go to the function call by call and are not collected.
    call(_addTechnicalEvents, "addTechnicalEvents", names);
}
void VeskoUnimplemented::addProfilingOnlyEvents(const std::set<std::string>& names) {
    call(_addProfilingOnlyEvents, "addProfilingOnlyEvents", names);
}

} // namespace vesko
