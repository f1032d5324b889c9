/*
 * Compares the paths that carry an appear action in this build with those of the last one, and
 * posts the actions of the new paths.
 */
#include "system/ui/declarative/AppearActions.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/declarative/ViewNode.hpp"

#include <functional>
#include <vector>

namespace sys::ui::declarative {

void AppearActions::run(const ViewNode& root) {
    std::set<std::string> appearing;
    std::vector<std::function<void()>> actions;
    forEachNode(root, [&](const ViewNode& node) {
        if (node.value->appearAction()) {
            appearing.insert(node.path);
            if (!appeared_.contains(node.path)) {
                actions.push_back(node.value->appearAction());
            }
        }
    });
    // Replaced rather than added to, so a path missing from one build counts as new later.
    appeared_ = std::move(appearing);
    for (std::function<void()>& action : actions) {
        sys::mainLoop().post(std::move(action));
    }
}

} // namespace sys::ui::declarative
