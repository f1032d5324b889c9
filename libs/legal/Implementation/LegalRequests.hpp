// The legal calls of the backend client. Each asks for the setup response, which the backend
// client keeps as its cached one and publishes; the calls themselves answer nothing and pass the
// backend client's failures on unchanged.
#pragma once

#include "libs/backend/Interface/Kestrin.hpp"
#include "libs/foundation/JSONValue.hpp"

#include <string>

namespace torvlegal {

// Which acceptance a staff call changes.
enum class DocumentKind { termsOfService, privacyNotice, all };

inline constexpr DocumentKind allDocumentKinds[] = {DocumentKind::termsOfService,
                                                    DocumentKind::privacyNotice, DocumentKind::all};

// "Terms of Service", "Privacy notice" or "ToS and PN".
const char* displayTitle(DocumentKind kind);

namespace detail {

template <class AppSettings>
sys::Task<> legalCall(kestrin::Kestrin<AppSettings> kestrin, std::string path,
                      kestrin::HTTPRequest::Method method, tamblin::JSONValue::Object body = {}) {
    co_await kestrin.template request<kestrin::SetupResponse<AppSettings>>(std::move(path), method,
                                                                           {}, std::move(body));
}

inline tamblin::JSONValue version(const std::string& text) {
    return tamblin::JSONValue::object({{"version", tamblin::JSONValue::string(text)}});
}

} // namespace detail

using Method = kestrin::HTTPRequest::Method;

template <class AppSettings>
sys::Task<> acceptLegalDocuments(const kestrin::Kestrin<AppSettings>& kestrin,
                                 const std::string& privacyNoticeVersion,
                                 const std::string& termsOfServiceVersion) {
    return detail::legalCall(kestrin, "/v2/users/legal", Method::post,
                             {{"privacy_policy", detail::version(privacyNoticeVersion)},
                              {"terms_of_service", detail::version(termsOfServiceVersion)}});
}

template <class AppSettings>
sys::Task<> acceptPrivacyNotice(const kestrin::Kestrin<AppSettings>& kestrin,
                                const std::string& version) {
    return detail::legalCall(kestrin, "/v2/users/privacy_notice", Method::post,
                             {{"version", tamblin::JSONValue::string(version)}});
}

template <class AppSettings>
sys::Task<> acceptTermsOfService(const kestrin::Kestrin<AppSettings>& kestrin,
                                 const std::string& version) {
    return detail::legalCall(kestrin, "/v2/users/terms_of_service", Method::post,
                             {{"version", tamblin::JSONValue::string(version)}});
}

// Staff calls: PUT outdates an acceptance, DELETE resets it. For `all` the terms go first, and
// the privacy notice only once the terms call succeeded.
template <class AppSettings>
sys::Task<> changeAcceptance(kestrin::Kestrin<AppSettings> kestrin, Method method,
                             DocumentKind kind) {
    if (kind != DocumentKind::privacyNotice) {
        co_await detail::legalCall(kestrin, "/v2/secret/terms_of_service", method);
    }
    if (kind != DocumentKind::termsOfService) {
        co_await detail::legalCall(kestrin, "/v2/secret/privacy_notice", method);
    }
}

template <class AppSettings>
sys::Task<> resetAcceptance(const kestrin::Kestrin<AppSettings>& kestrin, DocumentKind kind) {
    return changeAcceptance(kestrin, Method::delete_, kind);
}

template <class AppSettings>
sys::Task<> outdateAcceptance(const kestrin::Kestrin<AppSettings>& kestrin, DocumentKind kind) {
    return changeAcceptance(kestrin, Method::put, kind);
}

} // namespace torvlegal
