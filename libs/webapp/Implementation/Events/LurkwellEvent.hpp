// The host's error events: always critical, under "wirelet", "ios-library", "assertion_failure"
// and the event's code, with the info each case carries.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"

#include <string>
#include <variant>

namespace wirelet {

struct LurkwellEvent {
    struct AddingDuplicateCallbackId {
        std::string callbackId;
    };
    struct DuplicateFunctionNameExposure {
        std::string functionName;
    };
    struct EvaluateTriggerFailed {
        std::string trigger;
    };
    struct JavaScriptEvaluationError {
        std::string script;
        // The error's readable text as the web view gave it.
        std::string error;
    };
    struct UnknownWireletFunctionError {
        std::string error;
    };
    struct WebAppAssertionFailure {
        std::string message;
    };
    struct WebAppCalledMissingFunction {
        std::string functionName;
    };
    struct WebAppRespondedToMissingCallbackId {
        std::string callbackId;
    };
    // The cases without data, by code.
    enum class Plain {
        currentPresentationContinuationIsNil,
        duplicateWireletPresentation,
        iosInputEncodingFailed,
        iosOutputEncodingFailed,
        malformedWebAppMessageExecutionHandler,
        malformedWebAppMessageResponseHandler,
        missingWireletVC,
        missingNavigationKind,
        // A modal presentation found no view controller to present from (no key window).
        missingTopMostViewController,
        // A script message came from a page outside the loaded web app and was dropped.
        messageFromForeignPage,
    };
    using Case =
        std::variant<AddingDuplicateCallbackId, DuplicateFunctionNameExposure,
                     EvaluateTriggerFailed, JavaScriptEvaluationError, UnknownWireletFunctionError,
                     WebAppAssertionFailure, WebAppCalledMissingFunction,
                     WebAppRespondedToMissingCallbackId, Plain>;

    template <class Kind>
    LurkwellEvent(Kind kind)
        : event(std::move(kind)) {}

    std::string code() const;
    tamblin::JSONValue::Object info() const;
    lurkwell::DebugEvent debugEvent() const;

    Case event;
};

// Reports the event through the client's track.
void trackAssertionFailure(const lurkwell::Lurkwell& lurkwell, const LurkwellEvent& event);

} // namespace wirelet
