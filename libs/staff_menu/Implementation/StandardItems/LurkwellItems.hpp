// The diagnostics client's staff menu: its user id, a form that sends a custom event, and its
// view of the user and of its last setup response.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"

namespace secretmenu {

struct LurkwellItems {
    // The diagnostics client pulled back under "secret_menu".
    lurkwell::Lurkwell lurkwell;

    // "🕸️ Lurkwell": "Show User ID", "Send custom event", "User Info", "Setup Response". The
    // custom views are a `ContextView` drawing `CustomEventView` for the form and a
    // `std::string` for a plain text view.
    SecretMenuItem menuItem() const;
};

} // namespace secretmenu
