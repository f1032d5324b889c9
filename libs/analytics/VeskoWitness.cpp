#include "libs/analytics/VeskoWitness.hpp"

#include <utility>

namespace vesko {
namespace {

// The field's function, reporting "VeskoWitness.<name>" before it runs.
template <class Function>
auto reporting(const lurkwell::IssueReporter& report, const char* name, Function inner) {
    return [report, name = std::string(name), inner](auto&&... arguments) {
        report("VeskoWitness." + name);
        return inner(std::forward<decltype(arguments)>(arguments)...);
    };
}

} // namespace

const sys::UUID& VeskoWitness::placeholderUUID() {
    static const sys::UUID uuid = *sys::UUID::fromString("123e4567-e89b-12d3-a456-426614174000");
    return uuid;
}

VeskoWitness VeskoWitness::noop() {
    static const VeskoWitness witness{
        [] { return VeskoValueMap(); },
        [] { return VeskoValueMap(); },
        []() -> std::optional<double> { return std::nullopt; },
        [] { return std::string(); },
        [] { return std::string(); },
        [] { return placeholderUUID(); },
        [] { return placeholderUUID(); },
        [] { return false; },
        [](const VeskoDependencies&) {},
        [](const std::string&, const tamblin::JSONValue&) {},
        [](const VeskoValueMap&) {},
        [](const std::string&, const tamblin::JSONValue&) {},
        [](const VeskoValueMap&) {},
        [](const std::string&, const VeskoValueMap&) {},
        [](const std::string&, const VeskoValueMap&) {},
        [](Severity, const std::string&, const std::string&, const std::optional<std::string>&,
           const std::optional<std::string>&, const std::optional<std::string>&,
           const std::optional<std::string>&, const VeskoValueMap&, const std::string&,
           const std::string&, std::uint64_t) {},
        [](const std::map<std::string, std::int64_t>&) {},
        [](const VeskoValueMap&) {},
        [](bool) {},
        [](bool) {},
        [](bool) {},
        [](bool) {},
        [](const std::set<std::string>&) {},
        [](const std::set<std::string>&) {},
    };
    return witness;
}

VeskoWitness VeskoWitness::failing(lurkwell::IssueReporter report) {
    const VeskoWitness inert = noop();
    return VeskoWitness{
        reporting(report, "sessionDataVeskoValue", inert.sessionDataVeskoValue),
        reporting(report, "userInfoVeskoValue", inert.userInfoVeskoValue),
        reporting(report, "firstInstallTimestamp", inert.firstInstallTimestamp),
        reporting(report, "keychainId", inert.keychainId),
        reporting(report, "userDefaultsId", inert.userDefaultsId),
        reporting(report, "currentSessionId", inert.currentSessionId),
        reporting(report, "currentProcessId", inert.currentProcessId),
        reporting(report, "installedBeforeVesko", inert.installedBeforeVesko),
        reporting(report, "start", inert._start),
        reporting(report, "addSessionData", inert._addSessionData),
        reporting(report, "updateSessionData", inert._updateSessionData),
        reporting(report, "addUserInfo", inert._addUserInfo),
        reporting(report, "updateUserInfo", inert._updateUserInfo),
        reporting(report, "trackUserAction", inert._trackUserAction),
        reporting(report, "trackCustomEvent", inert._trackCustomEvent),
        reporting(report, "trackDebugEvent", inert._trackDebugEvent),
        reporting(report, "trackExperimentSegmentsReceived",
                  inert._trackExperimentSegmentsReceived),
        reporting(report, "monetizationFieldsDidChange", inert._monetizationFieldsDidChange),
        reporting(report, "isBaselineUserDidChange", inert._isBaselineUserDidChange),
        reporting(report, "isFreeUserDidChange", inert._isFreeUserDidChange),
        reporting(report, "setAnalyticsTrackingConsent", inert._setAnalyticsTrackingConsent),
        reporting(report, "setProfilingTrackingConsent", inert._setProfilingTrackingConsent),
        reporting(report, "addTechnicalEvents", inert._addTechnicalEvents),
        reporting(report, "addProfilingOnlyEvents", inert._addProfilingOnlyEvents),
    };
}

} // namespace vesko
