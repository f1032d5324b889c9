// The diagnostics client's staff menu: its user id, a form that sends a custom event, and its
// view of the user and of its last setup response.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

#include <memory>
#include <string>

namespace secretmenu {

// The custom-event form's state.
struct CustomEventVM {
    std::string customString;
    bool shouldDisplayOverlay = false;
};

// The form: a text field, "Send event" (disabled while the text is empty, and with the whole
// section while the overlay shows) and the explanation. Main thread only.
class CustomEventView : public std::enable_shared_from_this<CustomEventView> {
public:
    static constexpr const char* explanation =
        "This secret menu item allows you to send a custom event to the Lurkwell backend. Put a "
        "custom string (for example, your handle) in the TextField above and tap \"Send "
        "event.\" The event will have \"custom_event\" among its categories and the string you "
        "selected in the \"custom_string\" info.";

    explicit CustomEventView(lurkwell::Lurkwell lurkwell)
        : lurkwell_(std::move(lurkwell)) {}

    CustomEventVM viewModel;
    bool isSendEnabled() const {
        return !viewModel.customString.empty() && !viewModel.shouldDisplayOverlay;
    }
    // Tracks the "custom_event" event with "custom_string", shows the overlay for 3 s, then
    // empties the form.
    void send();

private:
    lurkwell::Lurkwell lurkwell_;
};

struct LurkwellItems {
    // The diagnostics client pulled back under "secret_menu".
    lurkwell::Lurkwell lurkwell;

    // "🕸️ Lurkwell": "Show User ID", "Send custom event", "User Info", "Setup Response". The
    // custom views are a `std::shared_ptr<CustomEventView>` for the form and a `std::string`
    // for a plain text view.
    SecretMenuItem menuItem() const;
};

} // namespace secretmenu
