// Stands for the platform's navigation delegate: a decision on every navigation of the web view's
// frames, and the end of each load of the main frame.
#pragma once

#include "system/foundation/URL.hpp"

#include <functional>
#include <optional>
#include <string>

namespace sys::web {

class WebView;

enum class NavigationActionPolicy { cancel, allow };

struct NavigationAction {
    // Where the navigation goes, as the app sees it (a file URL inside a read-access folder);
    // none when the engine's address is not a URL the app can hold.
    std::optional<URL> url;
};

// Answers one navigation; call it exactly once, on the main loop, at once or later. A second
// call stops the program; when every copy is dropped unanswered, the navigation is cancelled.
using NavigationDecisionHandler = std::function<void(NavigationActionPolicy)>;

class NavigationDelegate {
public:
    virtual ~NavigationDelegate() = default;

    // Asked for every navigation before it starts (links, loads, frames); allows by default.
    virtual void decidePolicyFor(WebView& /*webView*/, const NavigationAction& /*action*/,
                                 NavigationDecisionHandler decisionHandler) {
        decisionHandler(NavigationActionPolicy::allow);
    }
    // The main frame finished loading; the web view's snapshot already shows the page.
    virtual void didFinishNavigation(WebView& /*webView*/) {}
    // The main frame's load failed (a missing or refused file, a network error), or the page's
    // web process ended; its pending scripts then end with an error. `error` says why in a
    // sentence a person can read; the network's usual failures (an unknown server, a refused
    // connection, an untrusted certificate) name the server. A navigation the delegate
    // cancelled is no failure.
    virtual void didFailNavigation(WebView& /*webView*/, const std::string& /*error*/) {}
};

} // namespace sys::web
