// What the app decides about support: the two addresses, the subjects, the texts around the mail
// body, the fallback alert's texts and how a privacy request is made.
#pragma once

#include "system/foundation/URL.hpp"

#include <functional>
#include <string>
#include <variant>

namespace customersupport {

// A privacy request opens a web form, or is a mail to the privacy address.
struct RemoteForm {
    sys::URL url;
};
struct EmailRequest {};
using PrivacyRequestMethod = std::variant<RemoteForm, EmailRequest>;

struct SupportConfiguration {
    struct Alert {
        // Arguments in the order title, message, ok button, copy button.
        Alert(std::string title, std::string message, std::string okButton,
              std::string copyEmailButton)
            : title(std::move(title))
            , okButton(std::move(okButton))
            , copyEmailButton(std::move(copyEmailButton))
            , message(std::move(message)) {}

        std::string title;
        std::string okButton;
        std::string copyEmailButton;
        // A format whose first "%@" receives the address.
        std::string message;

        static Alert standard();
    };

    std::string supportEmail;
    std::string privacyEmail;
    std::string emailHeaderMessage;
    std::string emailFooterMessage;
    Alert fallbackAlert;
    std::string supportSubject;
    std::string privacySubject;
    // Asked anew each time; callable from any thread.
    std::function<PrivacyRequestMethod()> privacyRequestMethod;

    static constexpr const char* defaultEmailHeaderMessage =
        "Please type here your issue or question:\n\n\n";
    static constexpr const char* defaultEmailFooterMessage =
        "Please don't delete the lines below.\nThey will help us better identify your problem.";
};

} // namespace customersupport
