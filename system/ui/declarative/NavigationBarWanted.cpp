/*
 * Walks the built view tree once, depth first, gathering what its views set into one result that
 * the recursion passes along by reference.
 */
#include "system/ui/declarative/NavigationBarWanted.hpp"

#include "system/ui/declarative/ViewNode.hpp"

namespace sys::ui::declarative {

namespace {

// Adds what `node` and the nodes below it set to `wanted`; `disabled` tells whether a view above
// is disabled.
void collect(const ViewNode& node, bool disabled, NavigationBarState::Wanted& wanted) {
    const ViewValue& value = *node.value;
    // Since `disabled` is this call's own copy, a disabled view affects its own items and
    // everything below it, but not its siblings.
    disabled = disabled || value.isDisabled();
    // A view is read before those below it, so the first value found stays: outer beats inner, and
    // an earlier sibling beats a later one.
    if (!wanted.title) {
        wanted.title = value.navigationTitleValue();
    }
    if (!wanted.titleDisplayMode) {
        wanted.titleDisplayMode = value.titleDisplayMode();
    }
    wanted.hidesBackButton = wanted.hidesBackButton || value.hidesBackButton();
    for (const ToolbarItem& item : value.toolbarItems()) {
        (item.placement == ToolbarPlacement::navigationBarLeading ? wanted.leading
                                                                  : wanted.trailing)
            .push_back({item.title, item.action, !disabled});
    }
    for (const ViewNode& child : node.children) {
        collect(child, disabled, wanted);
    }
    if (node.overlay) {
        collect(*node.overlay, disabled, wanted);
    }
}

} // namespace

NavigationBarState::Wanted navigationBarWanted(const ViewNode& root) {
    NavigationBarState::Wanted wanted;
    collect(root, false, wanted);
    return wanted;
}

} // namespace sys::ui::declarative
