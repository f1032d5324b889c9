/*
 * Builds the client record and two variants of it that do no real work. Each operation is a stored
 * function that returns a task, so these variants answer through done() and payload(), whose tasks
 * finish without waiting for anything. Both variants go through the constructor that lacks a
 * privacy form, which delegates to the full one.
 */
#include "libs/support/Interface/CustomerSupport.hpp"

namespace customersupport {
namespace {

sys::Task<> done() {
    co_return;
}
// Taking the text by value lets the coroutine frame own it until the task is awaited.
sys::Task<std::string> payload(std::string text) {
    co_return text;
}

} // namespace

CustomerSupport::CustomerSupport(OpenEmail openEmail, OpenPrivacyForm openPrivacyForm,
                                 GetEncryptedRequestPayload getEncryptedRequestPayload)
    : _openEmail(std::move(openEmail))
    , _openPrivacyForm(std::move(openPrivacyForm))
    , _getEncryptedRequestPayload(std::move(getEncryptedRequestPayload)) {}

CustomerSupport::CustomerSupport(OpenEmail openEmail,
                                 GetEncryptedRequestPayload getEncryptedRequestPayload,
                                 lurkwell::IssueReporter report)
    : CustomerSupport(
          std::move(openEmail),
          [report](sys::URL) {
              // The lambda is no coroutine, so the report is made as soon as the operation is
              // called, not when its task is awaited.
              report("CustomerSupport.openPrivacyForm");
              return done();
          },
          std::move(getEncryptedRequestPayload)) {}

CustomerSupport CustomerSupport::noop() {
    return CustomerSupport([](EmailParameters) { return done(); },
                           [](RequestKind, std::string) { return payload(""); });
}

CustomerSupport CustomerSupport::failing(std::optional<OpenEmail> openEmail,
                                         std::optional<GetEncryptedRequestPayload> getPayload,
                                         lurkwell::IssueReporter report) {
    // value_or() builds the reporting function even when an operation was supplied, but then
    // discards it uncalled, so supplied operations report nothing here.
    return CustomerSupport(openEmail.value_or([report](EmailParameters) {
        report("CustomerSupport.openEmail");
        return done();
    }),
                           getPayload.value_or([report](RequestKind, std::string) {
                               report("CustomerSupport.getEncryptedRequestPayload");
                               return payload("");
                           }),
                           report);
}

std::string_view text(CustomerSupport::RequestKind kind) {
    // Whatever is not customerSupport reads as "privacySupport", so a further kind would need its
    // own branch.
    return kind == CustomerSupport::RequestKind::customerSupport ? "customerSupport"
                                                                 : "privacySupport";
}

} // namespace customersupport
