// Stands for the platform's user content controller: the script message handlers of the web
// views made with a configuration that holds it.
#pragma once

#include "system/web/ScriptMessage.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sys::web {

class UserContentController {
public:
    // The name under which a web view reports its page's scroll position to itself; no handler
    // may take it.
    static constexpr std::string_view reservedName = "webViewScrollPosition";

    // Adds `handler` under `name`, for the web views made already and those made later: pages
    // post to it with `window.webkit.messageHandlers.<name>.postMessage(body)`. The controller
    // keeps the handler for its own life (a handler that keeps the web view therefore keeps
    // both alive). Adding a name twice, or the reserved name, stops the program. Main thread.
    void add(std::shared_ptr<ScriptMessageHandler> handler, std::string name);

    // The handler added under `name`, or null.
    std::shared_ptr<ScriptMessageHandler> handler(std::string_view name) const;
    std::vector<std::string> names() const;

    // Runs `added` with the name of each handler added later, while the answered token lives;
    // web views use it to open the new name to their pages.
    [[nodiscard]] std::shared_ptr<void>
    observeAdditions(std::function<void(const std::string& name)> added);

private:
    std::map<std::string, std::shared_ptr<ScriptMessageHandler>, std::less<>> handlers_;
    std::vector<std::weak_ptr<std::function<void(const std::string&)>>> observers_;
};

} // namespace sys::web
