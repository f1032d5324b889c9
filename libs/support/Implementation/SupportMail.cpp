/*
 * Builds mail links for the known providers and opens the first one the application accepts.
 * encodedEmail() has to run beforehand, because providerURLText() pastes the three texts into the
 * link unescaped. openFirstAvailable() then parses the links, moves to the main loop and tries
 * them in the order of allEmailProviders.
 */
#include "libs/support/Implementation/SupportMail.hpp"

#include "libs/support/Implementation/CustomerSupportError.hpp"
#include "system/foundation/PercentEncoding.hpp"
#include "system/foundation/Unicode.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/Promise.hpp"

#include <vector>

namespace customersupport {
namespace {

// Both parameters are taken by value so that they live in the coroutine frame across its
// suspensions.
sys::Task<> openFirstAvailable(Email email, SupportApplication application) {
    std::vector<sys::URL> candidates;
    for (const EmailProvider provider : allEmailProviders) {
        // Text that does not parse as a URL is skipped; with no candidate left, the function ends
        // in failedToOpenEmail.
        if (auto url = sys::URL::fromString(providerURLText(provider, email))) {
            candidates.push_back(std::move(*url));
        }
    }
    co_await sys::resumeOn(sys::mainLoop());
    for (const sys::URL& candidate : candidates) {
        if (application.canOpenURL(candidate)) {
            if (!co_await application.open(candidate)) {
                throw CustomerSupportError::failedToOpenEmail();
            }
            co_return;
        }
    }
    throw CustomerSupportError::failedToOpenEmail();
}

} // namespace

SupportApplication SupportApplication::live(sys::ui::Application& application) {
    return SupportApplication{
        [&application](const sys::URL& url) {
            // Blocks the caller until the main loop has answered, which keeps the by-reference
            // captures valid.
            return sys::mainLoop().sync([&] { return application.canOpenURL(url); });
        },
        [&application](sys::URL url) {
            // Opening reports through a callback, which the continuation turns into a task. The
            // posted closure runs later, so it owns copies of the URL and the promise, while the
            // application is held by reference and must outlive this client.
            return sys::withContinuation<bool>([&application, url](sys::Promise<bool> promise) {
                sys::mainLoop().post([&application, url, promise]() mutable {
                    application.open(url, {},
                                     [promise](bool opened) mutable { promise.resolve(opened); });
                });
            });
        }};
}

std::string providerURLText(EmailProvider provider, const Email& email) {
    if (provider == EmailProvider::google) {
        return "googlegmail:///co?to=" + email.address + "&subject=" + email.subject +
               "&body=" + email.body;
    }
    // Here the address stands before the "?", not in a "to" field: address "a", subject "Hi" and
    // body "x" give "mailto:a?subject=Hi&body=x".
    return "mailto:" + email.address + "?subject=" + email.subject + "&body=" + email.body;
}

EmailClient EmailClient::live() {
    return EmailClient{[](Email email, SupportApplication application) {
        return openFirstAvailable(std::move(email), std::move(application));
    }};
}

Email encodedEmail(const std::string& address, const std::string& subject,
                   const std::string& body) {
    for (const std::string* text : {&address, &subject, &body}) {
        if (!sys::unicode::isValidUtf8(*text)) {
            throw CustomerSupportError::failedToEncodeEmail(address, subject, body);
        }
    }
    const auto encode = [](const std::string& text) {
        return sys::addingPercentEncoding(text, sys::URLCharacterSet::urlQueryItemStrictAllowed);
    };
    return Email{encode(address), encode(subject), encode(body)};
}

} // namespace customersupport
