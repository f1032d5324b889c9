/*
 * Derives the context of a nested view by copying its parent's and extending the path that keys
 * its view state.
 */
#include "libs/staff_menu/Implementation/Screens/ViewContext.hpp"

namespace secretmenu {

ViewContext ViewContext::row(std::size_t position, const SecretMenuItem& item) const {
    ViewContext context = *this;
    context.place = place + "/" + std::to_string(position);
    const auto content = item.content();
    context.rowID = content ? content->id : std::string();
    return context;
}

ViewContext ViewContext::child(const std::string& name) const {
    ViewContext context = *this;
    context.place = place + "/" + name;
    return context;
}

ViewContext ViewContext::pushedScreen() const {
    ViewContext context = *this;
    // Screen "a" with place "/2" becomes screen "a|/2>", so the same screen pushed from two rows
    // keeps separate state.
    context.screen = screen + "|" + place + ">";
    context.place = "";
    return context;
}

} // namespace secretmenu
