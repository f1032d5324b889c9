#include "libs/staff_menu/Implementation/StandardItems/LurkwellItems.hpp"

#include "system/foundation/UUID.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Sleep.hpp"

#include <chrono>

namespace secretmenu {
namespace {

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

SecretMenuItem::AlertTask showUserID(lurkwell::Lurkwell lurkwell) {
    co_await sys::resumeOn(sys::mainLoop());
    lurkwell.secretMenuHelpers.presentUserID();
    co_return std::nullopt;
}

sys::Task<void> resetLater(std::weak_ptr<CustomEventView> weak) {
    try {
        co_await sys::sleepFor(std::chrono::seconds(3));
    } catch (...) {
        // Cancelled or not, the form is emptied.
    }
    if (const auto view = weak.lock()) {
        view->viewModel = CustomEventVM();
    }
}

SecretMenuItem textSection(std::string title, std::function<std::string()> text) {
    return SecretMenuItem::Section{
        content(std::move(title)),
        [text] { return ready({SecretMenuItem::CustomView{[text] { return AnyView(text()); }}}); }};
}

} // namespace

void CustomEventView::send() {
    viewModel.shouldDisplayOverlay = true;
    lurkwell_.track(lurkwell::DebugEvent(
                        lurkwell::DebugEvent::Severity::info, {"custom_event"}, std::nullopt,
                        std::nullopt,
                        {{"custom_string", tamblin::JSONValue::string(viewModel.customString)}}),
                    "SecretMenu/Implementation/StandardItems/CustomEventView", "send()", __LINE__);
    sys::spawn(sys::mainLoop(), resetLater(weak_from_this()));
}

SecretMenuItem LurkwellItems::menuItem() const {
    return SecretMenuItem::Menu{
        content("Lurkwell", "🕸️"), [lurkwell = lurkwell] {
            return ready({
                SecretMenuItem::Action{content("Show User ID"), true,
                                       [lurkwell] { return showUserID(lurkwell); }},
                SecretMenuItem::Menu{content("Send custom event"),
                                     [lurkwell] {
                                         return ready({SecretMenuItem::CustomView{[lurkwell] {
                                             return AnyView(
                                                 std::make_shared<CustomEventView>(lurkwell));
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
