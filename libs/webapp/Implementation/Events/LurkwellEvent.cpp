/*
 * Turns a host error, held as a variant, into a critical diagnostics event. trackAssertionFailure
 * calls debugEvent, which puts code() last in the category path and attaches info(). Cases with
 * data are structs with handlers of their own in both methods; cases without data share the Plain
 * enum, whose codes come from one switch and whose info is empty.
 */
#include "libs/webapp/Implementation/Events/LurkwellEvent.hpp"

namespace wirelet {
namespace {

// One callable out of several lambdas; overload resolution on the held alternative picks the
// handler. The handlers must all return the same type, as std::visit requires.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// Has no default branch, so a compiler that checks switches over enums can point out an enumerator
// added without a code.
std::string plainCode(LurkwellEvent::Plain plain) {
    switch (plain) {
    case LurkwellEvent::Plain::currentPresentationContinuationIsNil:
        return "current_presentation_continuation_is_nil";
    case LurkwellEvent::Plain::duplicateWireletPresentation:
        return "duplicate_wirelet_presentation";
    case LurkwellEvent::Plain::iosInputEncodingFailed:
        return "ios_input_encoding_failed";
    case LurkwellEvent::Plain::iosOutputEncodingFailed:
        return "ios_output_encoding_failed";
    case LurkwellEvent::Plain::malformedWebAppMessageExecutionHandler:
        return "malformed_web_app_message_execution_handler";
    case LurkwellEvent::Plain::malformedWebAppMessageResponseHandler:
        return "malformed_web_app_message_response_handler";
    case LurkwellEvent::Plain::missingWireletVC:
        return "missing_wirelet_vc";
    case LurkwellEvent::Plain::missingNavigationKind:
        return "missing_navigation_kind";
    case LurkwellEvent::Plain::missingTopMostViewController:
        return "missing_top_most_view_controller";
    case LurkwellEvent::Plain::messageFromForeignPage:
        return "message_from_foreign_page";
    }
    // An enumerator without a case above would be reported under this code, with nothing to tell
    // it from another such one.
    return "unknown";
}

} // namespace

// The struct handlers spell out std::string because a bare literal would make them return const
// char*, which does not match plainCode's result, and the visit would not compile.
std::string LurkwellEvent::code() const {
    return std::visit(
        Overloaded{
            [](const AddingDuplicateCallbackId&) -> std::string {
                return "adding_duplicate_callback_id";
            },
            [](const DuplicateFunctionNameExposure&) -> std::string {
                return "duplicate_function_name_exposure";
            },
            [](const EvaluateTriggerFailed&) -> std::string { return "evaluate_trigger_failed"; },
            [](const JavaScriptEvaluationError&) -> std::string {
                return "java_script_evaluation_error";
            },
            [](const UnknownWireletFunctionError&) -> std::string {
                return "unknown_wirelet_function_error";
            },
            [](const WebAppAssertionFailure&) -> std::string {
                return "web_app_assertion_failure";
            },
            [](const WebAppCalledMissingFunction&) -> std::string {
                return "web_app_called_missing_function";
            },
            [](const WebAppRespondedToMissingCallbackId&) -> std::string {
                return "web_app_responded_to_missing_callback_id";
            },
            [](Plain plain) { return plainCode(plain); },
        },
        event);
}

tamblin::JSONValue::Object LurkwellEvent::info() const {
    using Object = tamblin::JSONValue::Object;
    return std::visit(
        Overloaded{
            [](const AddingDuplicateCallbackId& e) {
                return Object{{"callback_id", e.callbackId}};
            },
            [](const DuplicateFunctionNameExposure& e) {
                return Object{{"function_name", e.functionName}};
            },
            [](const EvaluateTriggerFailed& e) { return Object{{"trigger", e.trigger}}; },
            [](const JavaScriptEvaluationError& e) {
                // Carries the script in full next to the error text, so the event grows with the
                // script.
                return Object{{"jscall", e.script}, {"error", e.error}};
            },
            [](const UnknownWireletFunctionError& e) { return Object{{"error", e.error}}; },
            [](const WebAppAssertionFailure& e) { return Object{{"message", e.message}}; },
            [](const WebAppCalledMissingFunction& e) {
                return Object{{"function_name", e.functionName}};
            },
            [](const WebAppRespondedToMissingCallbackId& e) {
                return Object{{"callback_id", e.callbackId}};
            },
            [](Plain) { return Object{}; },
        },
        event);
}

// Plain::missingWireletVC, for example, gives the path "wirelet", "ios-library",
// "assertion_failure", "missing_wirelet_vc" and an empty info object.
lurkwell::DebugEvent LurkwellEvent::debugEvent() const {
    return lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::critical,
                                {"wirelet", "ios-library", "assertion_failure", code()},
                                std::nullopt, std::nullopt, info());
}

// File and line are those of this call, the same for each error, so the code in the path is what
// identifies it.
void trackAssertionFailure(const lurkwell::Lurkwell& lurkwell, const LurkwellEvent& event) {
    lurkwell.track(event.debugEvent(), __FILE_NAME__, "trackAssertionFailure", __LINE__);
}

} // namespace wirelet
