// The host's information events: always of severity info, under "wirelet", "ios-library" and
// the event's own categories, with the info each case carries.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "system/foundation/URL.hpp"

#include <string>
#include <variant>

namespace wirelet {

struct InfoDebugEvent {
    // What the web-app download did.
    struct DownloadManagerEvent {
        struct ConfigDecoded {
            sys::URL url;
        };
        struct Exception {
            // The error's readable text (localizedDescription in ErrorDescription.hpp).
            std::string error;
        };
        enum class Plain {
            deletedOldCachedVersion,
            usingCachedWebApp,
            usingDownloadedWebApp,
            usingHardCodedWebApp,
            webAppDownloadCompleted,
        };
        std::variant<ConfigDecoded, Exception, Plain> event;
    };
    struct EvaluateTriggerCalled {
        std::string trigger;
    };
    struct EvaluateTriggerSucceeded {
        std::string trigger;
    };
    struct ExposedFunctionAdded {
        std::string functionName;
    };
    struct ExposedFunctionCalled {
        std::string functionName;
    };
    struct WebFunctionCalled {
        std::string functionName;
        std::string callbackId;
    };
    struct WebFunctionResponded {
        std::string callbackId;
    };
    using Case = std::variant<DownloadManagerEvent, EvaluateTriggerCalled, EvaluateTriggerSucceeded,
                              ExposedFunctionAdded, ExposedFunctionCalled, WebFunctionCalled,
                              WebFunctionResponded>;

    template <class Kind>
    InfoDebugEvent(Kind kind)
        : event(std::move(kind)) {}
    static InfoDebugEvent downloadManager(DownloadManagerEvent::Plain plain) {
        return DownloadManagerEvent{plain};
    }

    // The categories after "wirelet", "ios-library".
    std::vector<std::string> categories() const;
    tamblin::JSONValue::Object info() const;
    lurkwell::DebugEvent debugEvent() const;

    Case event;
};

// Reports the event through the client's track.
void track(const lurkwell::Lurkwell& lurkwell, const InfoDebugEvent& event);

} // namespace wirelet
