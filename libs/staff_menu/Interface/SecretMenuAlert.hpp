// What a secret-menu handler asks the menu to show when it completes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace secretmenu {

struct SecretMenuAlert {
    // One text field of the shown alert, as the button handlers read it.
    struct TextField {
        std::string text;
        std::string placeholder;
        bool isSecureTextEntry = false;
    };

    struct Action {
        enum class Style { default_ = 0, cancel = 1, destructive = 2 };

        std::string title;
        Style style = Style::default_;
        // Receives the alert's text fields, in display order; callable from any thread.
        std::function<void(const std::vector<TextField>& textFields)> handler;

        static const Action ok;     // "OK", default style, does nothing
        static const Action cancel; // "Cancel", cancel style, does nothing
    };

    // A field configured by the registering library (run on the main thread), or one left as
    // the alert creates it.
    struct Custom {
        std::function<void(TextField&)> configure;
    };
    struct Standard {};
    using TextFieldConfig = std::variant<Custom, Standard>;

    std::string title;
    std::optional<std::string> message;
    std::vector<Action> actions;
    std::vector<TextFieldConfig> textFields;
};

} // namespace secretmenu
