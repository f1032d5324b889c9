// The customer-support client: opens a pre-filled support or privacy e-mail, opens the remote
// privacy-request form, and builds the encrypted payload that identifies the user, the app and
// the device to the support team. A record of function objects, copied freely and callable from
// any thread.
#pragma once

#include "libs/diagnostics/UnimplementedCall.hpp"
#include "system/foundation/URL.hpp"
#include "system/runtime/Task.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace customersupport {

struct CustomerSupport {
    enum class RequestKind { customerSupport, privacySupport };

    struct EmailParameters {
        EmailParameters(std::string intent, RequestKind requestKind,
                        std::optional<std::string> subject, std::optional<std::string> bodyHeader)
            : intent(std::move(intent))
            , subject(std::move(subject))
            , bodyHeader(std::move(bodyHeader))
            , requestKind(requestKind) {}

        // Where the user asked for help ("secret_menu" from the staff menu).
        std::string intent;
        // Absent: the configured subject / header.
        std::optional<std::string> subject;
        std::optional<std::string> bodyHeader;
        RequestKind requestKind;

        friend bool operator==(const EmailParameters&, const EmailParameters&) = default;
    };

    using OpenEmail = std::function<sys::Task<>(EmailParameters)>;
    using OpenPrivacyForm = std::function<sys::Task<>(sys::URL)>;
    using GetEncryptedRequestPayload =
        std::function<sys::Task<std::string>(RequestKind, std::string intent)>;

    // Without `openPrivacyForm`, that operation reports "CustomerSupport.openPrivacyForm" and
    // returns.
    CustomerSupport(OpenEmail openEmail, OpenPrivacyForm openPrivacyForm,
                    GetEncryptedRequestPayload getEncryptedRequestPayload);
    CustomerSupport(OpenEmail openEmail, GetEncryptedRequestPayload getEncryptedRequestPayload,
                    lurkwell::IssueReporter report = lurkwell::reportUnimplementedCall);

    sys::Task<> openEmail(EmailParameters parameters) const {
        return _openEmail(std::move(parameters));
    }
    sys::Task<> openPrivacyForm(sys::URL address) const {
        return _openPrivacyForm(std::move(address));
    }
    sys::Task<std::string> getEncryptedRequestPayload(RequestKind kind, std::string intent) const {
        return _getEncryptedRequestPayload(kind, std::move(intent));
    }

    // Opens nothing and answers the empty payload; its privacy form is the unimplemented one.
    static CustomerSupport noop();
    // Each operation left out reports "CustomerSupport.<operation>" and returns, the payload
    // being the empty text.
    static CustomerSupport
    failing(std::optional<OpenEmail> openEmail = std::nullopt,
            std::optional<GetEncryptedRequestPayload> getEncryptedRequestPayload = std::nullopt,
            lurkwell::IssueReporter report = lurkwell::reportUnimplementedCall);

    OpenEmail _openEmail;
    OpenPrivacyForm _openPrivacyForm;
    GetEncryptedRequestPayload _getEncryptedRequestPayload;
};

// "customerSupport" or "privacySupport".
std::string_view text(CustomerSupport::RequestKind kind);

} // namespace customersupport
