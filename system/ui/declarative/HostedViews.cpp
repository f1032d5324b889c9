/*
 * Carries hosted views from build to build by marking and sweeping: begin clears the marks, view
 * sets them, and end removes the entries left unmarked. The calls must come in that order, as view
 * uses the host that begin stored.
 */
#include "system/ui/declarative/HostedViews.hpp"

namespace sys::ui::declarative {

void HostedViews::begin(ViewController& host) {
    host_ = &host;
    for (auto& [path, entry] : entries_) {
        entry.shown = false;
    }
}

std::shared_ptr<View> HostedViews::view(const ViewValue& value, const std::string& path) {
    auto found = entries_.find(path);
    if (found == entries_.end()) {
        Entry entry;
        if (value.makeController()) {
            entry.controller = value.makeController()();
            // The controller is already a child when its view is first asked for here, and hears
            // didMoveToParent last.
            host_->addChild(entry.controller);
            entry.view = entry.controller->view();
            entry.controller->didMoveToParent(host_);
        } else {
            entry.view = value.makeView()();
        }
        found = entries_.emplace(path, std::move(entry)).first;
    }
    found->second.shown = true;
    // Runs on new and kept views alike; for a kept one this is the only way the new value reaches
    // it.
    if (value.updateView()) {
        value.updateView()(*found->second.view);
    }
    return found->second.view;
}

void HostedViews::end() {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->second.shown) {
            ++entry;
            continue;
        }
        entry->second.view->removeFromSuperview();
        if (const std::shared_ptr<ViewController>& controller = entry->second.controller) {
            controller->willMoveToParent(nullptr);
            controller->removeFromParent();
        }
        entry = entries_.erase(entry);
    }
}

} // namespace sys::ui::declarative
