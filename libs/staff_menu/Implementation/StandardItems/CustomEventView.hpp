// The custom-event form of the diagnostics menu: a text field and "Send event" (disabled while
// the text is empty; the whole section disabled while the overlay shows) and the explanation.
// Sending tracks the "custom_event" event with the text as "custom_string", covers the form
// with a dark layer and a spinner for 3 s, then empties the form. Main thread only.
#pragma once

#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/staff_menu/Implementation/Screens/ViewContext.hpp"

#include <string>

namespace secretmenu {

// The form's state.
struct CustomEventVM {
    std::string customString;
    bool shouldDisplayOverlay = false;
};

class CustomEventView {
public:
    static constexpr const char* explanation =
        "This secret menu item allows you to send a custom event to the Lurkwell backend. Put a "
        "custom string (for example, your handle) in the TextField above and tap \"Send "
        "event.\" The event will have \"custom_event\" among its categories and the string you "
        "selected in the \"custom_string\" info.";

    // The form's state is kept at the context's place, empty when the form first shows.
    CustomEventView(lurkwell::Lurkwell lurkwell, const ViewContext& context);

    sys::ui::declarative::ViewValue body() const;
    void send() const;

private:
    lurkwell::Lurkwell lurkwell_;
    ViewState<CustomEventVM> viewModel_;
};

} // namespace secretmenu
