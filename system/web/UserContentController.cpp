/*
 * Keeps script message handlers by name and tells observers of each new name. The controller holds
 * observers weakly, so an observer lasts as long as its token.
 */
#include "system/web/UserContentController.hpp"

#include "system/runtime/Fatal.hpp"

#include <algorithm>

namespace sys::web {

void UserContentController::add(std::shared_ptr<ScriptMessageHandler> handler, std::string name) {
    if (name == reservedName) {
        sys::fatal("The script message handler name \"" + name + "\" is reserved");
    }
    if (handlers_.contains(name)) {
        sys::fatal("A script message handler named \"" + name + "\" was already added");
    }
    // Stored before the observers run, so that they can already look the handler up.
    handlers_.emplace(name, std::move(handler));
    std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
    // Works on a copy, because an observer may add a handler or another observer and so change the
    // list during the loop.
    const auto observers = observers_;
    for (const auto& weak : observers) {
        if (const auto observer = weak.lock()) {
            (*observer)(name);
        }
    }
}

std::shared_ptr<ScriptMessageHandler> UserContentController::handler(std::string_view name) const {
    const auto found = handlers_.find(name);
    return found == handlers_.end() ? nullptr : found->second;
}

std::vector<std::string> UserContentController::names() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : handlers_) {
        names.push_back(name);
    }
    return names;
}

std::shared_ptr<void>
UserContentController::observeAdditions(std::function<void(const std::string& name)> added) {
    // The token is the function itself, so dropping its last copy ends the observation.
    auto token = std::make_shared<std::function<void(const std::string&)>>(std::move(added));
    observers_.push_back(token);
    return token;
}

} // namespace sys::web
