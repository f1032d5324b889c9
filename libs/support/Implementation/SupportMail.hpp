// Opening a composed support mail in a mail app: the Gmail app's link when it can be opened,
// else a "mailto:" link; and the application wrapper those links go through.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/runtime/Task.hpp"
#include "system/ui/Application.hpp"

#include <functional>
#include <optional>
#include <string>

namespace customersupport {

// Address, subject and body, each already percent-encoded.
struct Email {
    std::string address;
    std::string subject;
    std::string body;
    friend bool operator==(const Email&, const Email&) = default;
};

// The application's can-open and open operations, both run on the main thread.
struct SupportApplication {
    std::function<bool(const sys::URL&)> canOpenURL;
    std::function<sys::Task<bool>(sys::URL)> open;

    // Over the platform's application object.
    static SupportApplication live(sys::ui::Application& application);
};

enum class EmailProvider { google, apple };
inline constexpr EmailProvider allEmailProviders[] = {EmailProvider::google, EmailProvider::apple};

// "googlegmail:///co?to=…&subject=…&body=…" or "mailto:…?subject=…&body=…", the mail's texts
// inserted as they are.
std::string providerURLText(EmailProvider provider, const Email& email);

struct EmailClient {
    // Opens the mail or throws `failedToOpenEmail`.
    std::function<sys::Task<>(Email, SupportApplication)> openEmail;

    // Tries the providers in order: the first link some app can open is opened; a refused
    // opening does not fall back to the next.
    static EmailClient live();
};

// The address, subject and body percent-encoded for a mail link ("&", "=" and "+" too, so no
// text can add a field); throws `failedToEncodeEmail` when one is not UTF-8.
Email encodedEmail(const std::string& address, const std::string& subject, const std::string& body);

} // namespace customersupport
