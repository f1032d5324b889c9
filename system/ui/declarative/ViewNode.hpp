// The tree a hosting controller builds from a screen's view values: one node a value, holding the
// view made for it and the nodes of its children and overlay. The builder makes it, the layout
// gives its views their frames, and the host walks it for alerts, on-appear and on-receive actions
// and navigation-bar settings.
#pragma once

#include "system/ui/View.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sys::ui::declarative {

struct ViewNode {
    const ViewValue* value = nullptr;
    std::shared_ptr<const ViewValue> content; // what an environment reader built
    std::shared_ptr<View> view;
    std::shared_ptr<View> header; // a section's title, or a label link's chevron
    // A form's section draws its rows on a rounded card; the rows of a list, form or section are
    // parted by hairlines, one under each row that another row follows.
    std::shared_ptr<View> card;
    std::vector<std::shared_ptr<View>> separators;
    std::vector<ViewNode> children;
    std::unique_ptr<ViewNode> overlay;
    // Where the node stands in the tree ("0/2/o"): the same view keeps it from build to build.
    std::string path;
};

// Calls `visit` on `node` and every node below it, children before the overlay.
template <class Visit>
void forEachNode(const ViewNode& node, Visit visit) {
    visit(node);
    for (const ViewNode& child : node.children) {
        forEachNode(child, visit);
    }
    if (node.overlay) {
        forEachNode(*node.overlay, visit);
    }
}

} // namespace sys::ui::declarative
