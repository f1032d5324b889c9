/*
 * Builds the diagnostics client's submenu as a tree of items whose contents come from closures.
 * Those closures capture their own copies of the client, so the items do not depend on the
 * LurkwellItems object that made them. Child lists are returned through tasks, and ready() wraps
 * the lists that need no waiting.
 */
#include "libs/staff_menu/Implementation/StandardItems/LurkwellItems.hpp"

#include "libs/staff_menu/Implementation/StandardItems/CustomEventView.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/MainLoop.hpp"

namespace secretmenu {
namespace {

// Each call draws a new UUID, so items with equal titles still differ in id, and an item that is
// built again gets another one.
SecretMenuItem::Content content(std::string title, std::optional<std::string> emoji = {}) {
    return SecretMenuItem::Content{
        sys::UUID().uuidString(),
        [title = std::move(title)] { return title; },
        [emoji = std::move(emoji)] { return emoji; },
        [] { return std::optional<std::string>(); },
    };
}

sys::Task<std::vector<SecretMenuItem>> ready(std::vector<SecretMenuItem> items) {
    co_return items;
}

// The client is a by-value parameter, so it lives in the coroutine across the hop to the main
// loop. Returning nullopt means that no alert follows.
SecretMenuItem::AlertTask showUserID(lurkwell::Lurkwell lurkwell) {
    co_await sys::resumeOn(sys::mainLoop());
    lurkwell.secretMenuHelpers.presentUserID();
    co_return std::nullopt;
}

// text() is called inside the view closure, so the text is read when the view is made and not when
// the menu is built.
SecretMenuItem textSection(std::string title, std::function<std::string()> text) {
    return SecretMenuItem::Section{
        content(std::move(title)),
        [text] { return ready({SecretMenuItem::CustomView{[text] { return AnyView(text()); }}}); }};
}

} // namespace

SecretMenuItem LurkwellItems::menuItem() const {
    return SecretMenuItem::Menu{
        content("Lurkwell", "🕸️"), [lurkwell = lurkwell] {
            return ready({
                SecretMenuItem::Action{content("Show User ID"), true,
                                       [lurkwell] { return showUserID(lurkwell); }},
                SecretMenuItem::Menu{
                    content("Send custom event"),
                    [lurkwell] {
                        // The form needs a ViewContext to keep its state in, and ContextView hands
                        // one in. The CustomEventView made here is a temporary; the button in its
                        // body keeps a copy of it.
                        return ready({SecretMenuItem::CustomView{[lurkwell] {
                            return AnyView(ContextView([lurkwell](const ViewContext& context) {
                                return CustomEventView(lurkwell, context).body();
                            }));
                        }}});
                    }},
                textSection("User Info",
                            [lurkwell] { return lurkwell.secretMenuHelpers.userInfoFormatted(); }),
                textSection("Setup Response",
                            [lurkwell] {
                                return lurkwell.secretMenuHelpers.setupResponseFormatted().value_or(
                                    "N/A");
                            }),
            });
        }};
}

} // namespace secretmenu
