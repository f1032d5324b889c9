// Runs the on-appear actions of a declarative screen: after a build, the action of each view
// that was not in the build before runs once, posted to the main loop. A view is known by its
// place in the tree, so one that leaves and comes back runs its action again.
#pragma once

#include <set>
#include <string>

namespace sys::ui::declarative {

struct ViewNode;

class AppearActions {
public:
    // Posts the actions of the views under `root` that have just appeared.
    void run(const ViewNode& root);

private:
    std::set<std::string> appeared_; // the paths of the views with actions in the last build
};

} // namespace sys::ui::declarative
