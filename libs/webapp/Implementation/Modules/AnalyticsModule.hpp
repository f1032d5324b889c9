// The built-in module "Analytics": the web app reports diagnostic events and timed operations
// to the diagnostics client and user actions to the analytics client. Every report carries the
// host's facts (`additionalInfo`), which the web app's own info overrides key by key.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/webapp/Implementation/Bridge/WebBridge.hpp"
#include "libs/webapp/Implementation/Bridge/WireletJSONValue.hpp"

#include <optional>
#include <string>
#include <vector>

namespace wirelet {

struct AnalyticsModule {
    // A diagnostic event as the web app sends it; the error code comes under "errorCorde".
    struct WireletDebugEvent {
        enum class Severity { critical, error, warning, info };
        Severity severity;
        std::vector<std::string> categories;
        WireletJSONValue::Object info;
        std::optional<std::string> errorCode;

        explicit WireletDebugEvent(const sys::Decoder& decoder);
    };
    struct UserEvent {
        std::string name;
        WireletJSONValue::Object info;

        explicit UserEvent(const sys::Decoder& decoder);
    };
    struct FailableOperation {
        enum class Status { started, completed, failed, canceled };
        Status status;
        WireletDebugEvent event;
        std::optional<std::string> id;

        explicit FailableOperation(const sys::Decoder& decoder);
    };

    std::string moduleName;
    WebBridge webBridge;
    lurkwell::Lurkwell lurkwell;
    vesko::VeskoWitness vesko;
    WireletJSONValue::Object additionalInfo;

    // Registers "trackDebugEvent", "trackUserEvent" and "trackFailableOperation", in order.
    sys::Task<void> expose() const;

    // The diagnostics event of a web event, with the host's facts under the event's info.
    lurkwell::DebugEvent debugEvent(const WireletDebugEvent& event) const;
    void trackDebugEvent(const WireletDebugEvent& event) const;
    void trackUserEvent(const UserEvent& event) const;
    void trackFailableOperation(const FailableOperation& operation) const;
};

} // namespace wirelet
