// Stands for the platform's script messages: what a page posts with
// `window.webkit.messageHandlers.<name>.postMessage(body)`, and the handler that receives them.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/web/ScriptValue.hpp"

#include <optional>
#include <string>

namespace sys::web {

class UserContentController;

struct ScriptMessage {
    // The name the handler was added under.
    std::string name;
    // The posted value, converted as the engine's JSON serialisation sees it: what has no JSON
    // form (undefined, functions) reads as null.
    ScriptValue body;
    // The page shown in the web view's main frame when the message arrived, as the app sees it
    // (a file URL for pages of a read-access folder). The engine does not say which frame
    // posted, so a web view that must trust this keeps frames of other origins out through its
    // navigation policy.
    std::optional<URL> pageURL;
};

class ScriptMessageHandler {
public:
    virtual ~ScriptMessageHandler() = default;
    // Called on the main loop for each message posted under the handler's name.
    virtual void didReceiveScriptMessage(UserContentController& controller,
                                         const ScriptMessage& message) = 0;
};

} // namespace sys::web
