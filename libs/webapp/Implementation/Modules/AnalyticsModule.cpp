/*
 * Lets the web app report debug events, user events and the progress of failable operations
 * through the host's analytics clients. expose registers one bridge function for each kind; a call
 * decodes its input into the matching struct and runs the matching track method on a copy of the
 * module. Before anything is sent, the info from the web app is merged over the host's
 * additionalInfo. Debug events and operations go to lurkwell, user events to vesko.
 */
#include "libs/webapp/Implementation/Modules/AnalyticsModule.hpp"

#include "libs/webapp/Interface/CodableVoid.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"

namespace wirelet {
namespace {

using Severity = AnalyticsModule::WireletDebugEvent::Severity;
using Status = AnalyticsModule::FailableOperation::Status;

// Matches the exact lower-case word; anything else throws, so an event with an unknown severity is
// never built and not tracked.
Severity decodeSeverity(const sys::Decoder& decoder) {
    const auto text = decoder.decode<std::string>("severity");
    if (text == "critical") {
        return Severity::critical;
    }
    if (text == "error") {
        return Severity::error;
    }
    if (text == "warning") {
        return Severity::warning;
    }
    if (text == "info") {
        return Severity::info;
    }
    throw decoder.dataCorrupted("Cannot initialize Severity from invalid String value " + text);
}

Status decodeStatus(const sys::Decoder& decoder) {
    const auto text = decoder.decode<std::string>("status");
    if (text == "started") {
        return Status::started;
    }
    if (text == "completed") {
        return Status::completed;
    }
    if (text == "failed") {
        return Status::failed;
    }
    if (text == "canceled") {
        return Status::canceled;
    }
    throw decoder.dataCorrupted("Cannot initialize Status from invalid String value " + text);
}

// Maps by name instead of casting, so the two enums need not list their values in the same order.
lurkwell::DebugEvent::Severity diagnosticsSeverity(Severity severity) {
    switch (severity) {
    case Severity::critical:
        return lurkwell::DebugEvent::Severity::critical;
    case Severity::error:
        return lurkwell::DebugEvent::Severity::error;
    case Severity::warning:
        return lurkwell::DebugEvent::Severity::warning;
    case Severity::info:
        return lurkwell::DebugEvent::Severity::info;
    }
    return lurkwell::DebugEvent::Severity::info;
}

// The host's facts with the web app's info over them, as foundation values.
tamblin::JSONValue::Object mergedInfo(const WireletJSONValue::Object& additionalInfo,
                                      const WireletJSONValue::Object& info) {
    // Starts from the host's facts so that the web app wins on a shared key: {a: 1, b: 2} overlaid
    // with {b: 3} gives {a: 1, b: 3}.
    WireletJSONValue::Object merged = additionalInfo;
    for (const auto& [key, value] : info) {
        merged.insert_or_assign(key, value);
    }
    tamblin::JSONValue::Object converted;
    for (const auto& [key, value] : merged) {
        converted.emplace(key, value.jsonValue());
    }
    return converted;
}

// One template serves the three track methods, passed as member pointers. The name is taken by
// value so that it lives in the coroutine's own frame; the module is only referenced and must
// outlive the task.
template <class Input>
sys::Task<void> exposeTracker(const AnalyticsModule& module, std::string name,
                              void (AnalyticsModule::*track)(const Input&) const) {
    // The function keeps the module without its bridge: the bridge keeps the function.
    AnalyticsModule reporter = module;
    // The copy can do without a bridge, since the track methods use only lurkwell, vesko and
    // additionalInfo.
    reporter.webBridge = {};
    auto function = WireletFunction<Input, CodableVoid>::make(
        name, [reporter, track](Input input) -> sys::Task<CodableVoid> {
            (reporter.*track)(input);
            co_return CodableVoid{};
        });
    // Registration goes through the original module, whose bridge is still set. The bridge gets
    // the qualified name, the function itself the short one: with moduleName "m",
    // "m.trackUserEvent" and "trackUserEvent".
    co_await module.webBridge.exposeNativeFunction(module.moduleName + "." + name,
                                                   std::move(function));
}

} // namespace

AnalyticsModule::WireletDebugEvent::WireletDebugEvent(const sys::Decoder& decoder)
    : severity(decodeSeverity(decoder))
    , categories(decoder.decode<std::vector<std::string>>("categories"))
    , info(decoder.decode<WireletJSONValue::Object>("info"))
    , errorCode(decoder.decodeIfPresent<std::string>("errorCorde")) {}

AnalyticsModule::UserEvent::UserEvent(const sys::Decoder& decoder)
    : name(decoder.decode<std::string>("name"))
    , info(decoder.decode<WireletJSONValue::Object>("info")) {}

// An unknown status throws, and the operation is then not tracked; the id may be absent.
AnalyticsModule::FailableOperation::FailableOperation(const sys::Decoder& decoder)
    : status(decodeStatus(decoder))
    , event(decoder.decode<WireletDebugEvent>("event"))
    , id(decoder.decodeIfPresent<std::string>("id")) {}

// Registers one function after another. The task reads this module while it runs, so the module
// must stay alive until it completes.
sys::Task<void> AnalyticsModule::expose() const {
    co_await exposeTracker<WireletDebugEvent>(*this, "trackDebugEvent",
                                              &AnalyticsModule::trackDebugEvent);
    co_await exposeTracker<UserEvent>(*this, "trackUserEvent", &AnalyticsModule::trackUserEvent);
    co_await exposeTracker<FailableOperation>(*this, "trackFailableOperation",
                                              &AnalyticsModule::trackFailableOperation);
}

// Categories go out as the web app sent them, without the "wirelet", "ios-library" prefix that the
// host's own events carry.
lurkwell::DebugEvent AnalyticsModule::debugEvent(const WireletDebugEvent& event) const {
    return lurkwell::DebugEvent(diagnosticsSeverity(event.severity), event.categories, std::nullopt,
                                event.errorCode, mergedInfo(additionalInfo, event.info));
}

void AnalyticsModule::trackDebugEvent(const WireletDebugEvent& event) const {
    lurkwell.track(debugEvent(event), __FILE_NAME__, "trackDebugEvent", __LINE__);
}

// User events have no severity or categories, so just the name and the merged info are passed on.
void AnalyticsModule::trackUserEvent(const UserEvent& event) const {
    vesko._trackUserAction(event.name, mergedInfo(additionalInfo, event.info));
}

void AnalyticsModule::trackFailableOperation(const FailableOperation& operation) const {
    // Built once, as each status reports the same event; the status chooses only which call
    // receives it, and the id is handed over even when absent.
    const auto event = debugEvent(operation.event);
    const auto& operations = lurkwell.failableOperations;
    switch (operation.status) {
    case Status::started:
        operations.trackStarted(event, operation.id, __FILE_NAME__, "trackFailableOperation",
                                __LINE__);
        break;
    case Status::completed:
        operations.trackCompleted(event, operation.id, __FILE_NAME__, "trackFailableOperation",
                                  __LINE__);
        break;
    case Status::failed:
        // FailableOperation has no value for the extra argument of this call, so null is passed.
        operations.trackFailed(event, operation.id, nullptr, __FILE_NAME__,
                               "trackFailableOperation", __LINE__);
        break;
    case Status::canceled:
        operations.trackCanceled(event, operation.id, __FILE_NAME__, "trackFailableOperation",
                                 __LINE__);
        break;
    }
}

} // namespace wirelet
