// The views and view controllers of a screen's hosted values, kept by their place in the tree
// from build to build: made the first time a place shows one, dropped when a build no longer
// shows it there. A hosted controller is a child of the screen's host while it is kept.
#pragma once

#include "system/ui/View.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <map>
#include <memory>
#include <string>

namespace sys::ui::declarative {

class HostedViews {
public:
    HostedViews() = default;
    HostedViews(const HostedViews&) = delete;
    HostedViews& operator=(const HostedViews&) = delete;

    // Starts a build of the screen `host` shows.
    void begin(ViewController& host);
    // The view of the hosted `value` at `path`: the one kept there, else one made now; the
    // value's update then runs on it.
    std::shared_ptr<View> view(const ViewValue& value, const std::string& path);
    // Drops what the build did not show; a dropped controller leaves the host.
    void end();

private:
    struct Entry {
        std::shared_ptr<View> view;
        std::shared_ptr<ViewController> controller;
        bool shown = true;
    };

    ViewController* host_ = nullptr;
    std::map<std::string, Entry> entries_;
};

} // namespace sys::ui::declarative
