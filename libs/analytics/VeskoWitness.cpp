/*
 * Builds the client record in three forms. The live one binds its functions to a single shared
 * manager, the inert one answers constants and ignores operations, and the failing one wraps the
 * inert functions so that a report comes before the answer. The records are filled by position:
 * the first inner braces fill `VeskoWitnessReaders`, the second `VeskoOperations`, so the entries
 * must follow the order in which those structs declare their fields.
 */
#include "libs/analytics/VeskoWitness.hpp"

#include "libs/analytics/Sources/Core/VeskoManagerImpl.hpp"

#include <utility>

namespace vesko {
namespace {

// The field's function, reporting "VeskoWitness.<name>" before it runs.
template <class Function>
auto reporting(const lurkwell::IssueReporter& report, const char* name, Function inner) {
    // The closure owns copies of the reporter, the name and the inner function, so it may outlive
    // this call. Its open argument list lets one template serve every field, from readers without
    // arguments to the debug event with eleven.
    return [report, name = std::string(name), inner](auto&&... arguments) {
        report("VeskoWitness." + name);
        // Returning the call's result also works for operations, whose result is void. A failing
        // `keychainId` thus reports "VeskoWitness.keychainId" and then answers an empty text.
        return inner(std::forward<decltype(arguments)>(arguments)...);
    };
}

} // namespace

const sys::UUID& VeskoWitness::placeholderUUID() {
    // Parsed once, at the first call, and kept for the rest of the program, so the reference
    // handed out stays valid. The dereference needs the text to be a well-formed UUID.
    static const sys::UUID uuid = *sys::UUID::fromString("123e4567-e89b-12d3-a456-426614174000");
    return uuid;
}

// The record is built once and handed out by copy, so a caller may replace fields in its copy
// without changing anyone else's.
VeskoWitness VeskoWitness::noop() {
    // Neighbours often share a signature, such as the four that take a bool, so two swapped
    // entries would still compile. The session and process identifiers both answer the placeholder
    // and are therefore equal. The manager entry creates its object inside the function, which is
    // why two calls give two managers.
    static const VeskoWitness witness{
        {
            [] { return VeskoValueMap(); },
            [] { return VeskoValueMap(); },
            []() -> std::optional<double> { return std::nullopt; },
            [] { return std::string(); },
            [] { return std::string(); },
            [] { return placeholderUUID(); },
            [] { return placeholderUUID(); },
            [] { return false; },
            [] { return std::make_shared<VeskoManagerImpl>(); },
        },
        {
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
        },
    };
    return witness;
}

// The reporter is copied into each field's closure. One that collects reports must therefore reach
// its collection by reference or shared pointer; state held by value would be split among the
// copies.
VeskoWitness VeskoWitness::failing(lurkwell::IssueReporter report) {
    const VeskoWitness inert = noop();
    // The name beside each function is plain text that the compiler does not check against the
    // field, so a renamed or moved field needs both changed. Operations are reported without their
    // leading underscore ("start" for `_start`), while `_manager` keeps it.
    return VeskoWitness{
        {
            reporting(report, "sessionDataVeskoValue", inert.sessionDataVeskoValue),
            reporting(report, "userInfoVeskoValue", inert.userInfoVeskoValue),
            reporting(report, "firstInstallTimestamp", inert.firstInstallTimestamp),
            reporting(report, "keychainId", inert.keychainId),
            reporting(report, "userDefaultsId", inert.userDefaultsId),
            reporting(report, "currentSessionId", inert.currentSessionId),
            reporting(report, "currentProcessId", inert.currentProcessId),
            reporting(report, "installedBeforeVesko", inert.installedBeforeVesko),
            reporting(report, "_manager", inert._manager),
        },
        {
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
        },
    };
}

// Each closure holds the shared pointer, so the manager lives as long as any copy of the record,
// or even a single function taken from it. It is handed out unstarted: `_start` has to run before
// the other fields are of use, as a read like `keychainId` stops the process before that.
VeskoWitness VeskoWitness::live() {
    auto manager = std::make_shared<VeskoManagerImpl>();
    using Map = VeskoValueMap;
    using Text = std::optional<std::string>;
    // The first entries forward the reads to the manager at the time of the call, so a record made
    // before the start shows the manager's later state.
    return VeskoWitness{
        {
            [manager] { return manager->sessionDataVeskoValue(); },
            [manager] { return manager->userInfoVeskoValue(); },
            [manager] { return manager->firstInstallTimestamp(); },
            [manager] { return manager->keychainId(); },
            [manager] { return manager->userDefaultsId(); },
            [manager] { return manager->currentSessionId(); },
            [manager] { return manager->currentProcessId(); },
            [manager] { return manager->installedBeforeVesko(); },
            [manager] { return manager; },
        },
        {
            [manager](const VeskoDependencies& dependencies) { manager->start(dependencies); },
            [manager](const std::string& key, const tamblin::JSONValue& value) {
                manager->addSessionData(key, value);
            },
            [manager](const Map& values) { manager->updateSessionData(values); },
            [manager](const std::string& key, const tamblin::JSONValue& value) {
                // Has the same signature as the session data entry above; only its place in the
                // list makes it `_addUserInfo`.
                manager->addUserInfo(key, value);
            },
            [manager](const Map& values) { manager->updateUserInfo(values); },
            [manager](const std::string& action, const Map& data) {
                manager->trackUserAction(action, data);
            },
            [manager](const std::string& name, const Map& data) {
                manager->trackCustomEvent(name, data);
            },
            [manager](Severity severity, const std::string& message, const std::string& category,
                      const Text& domain, const Text& code, const Text& type,
                      const Text& description, const Map& info, const std::string& file,
                      const std::string& function, std::uint64_t line) {
                // Domain, code, type and description have one type, as do message, category, file
                // and function, so a changed order here would compile and mix up the event's
                // fields.
                manager->trackDebugEvent(severity, message, category, domain, code, type,
                                         description, info, file, function, line);
            },
            [manager](const std::map<std::string, std::int64_t>& segments) {
                manager->trackExperimentSegmentsReceived(segments);
            },
            [manager](const Map& fields) { manager->monetizationFieldsDidChange(fields); },
            [manager](bool value) { manager->isBaselineUserDidChange(value); },
            [manager](bool value) { manager->isFreeUserDidChange(value); },
            [manager](bool value) { manager->setAnalyticsTrackingConsent(value); },
            [manager](bool value) { manager->setProfilingTrackingConsent(value); },
            [manager](const std::set<std::string>& names) { manager->addTechnicalEvents(names); },
            [manager](const std::set<std::string>& names) {
                // Takes the same set of names as the entry before it, so the two must keep their
                // order.
                manager->addProfilingOnlyEvents(names);
            },
        },
    };
}

} // namespace vesko
