// What the user owes (a first acceptance or an update of either document), what the legal screen
// shows beside it, and which acceptance operations accepting it runs.
#pragma once

#include "libs/legal/Interface/TorvLegal.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/URL.hpp"
#include "system/runtime/Task.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace torvlegal::LegalAcceptanceClient {

struct FirstAcceptance {
    std::string termsOfServiceVersion;
    std::string privacyPolicyVersion;
    friend bool operator==(const FirstAcceptance&, const FirstAcceptance&) = default;
};
struct TermsOfServiceUpdate {
    std::string fromVersion;
    std::string toVersion;
    friend bool operator==(const TermsOfServiceUpdate&, const TermsOfServiceUpdate&) = default;
};
struct PrivacyPolicyUpdate {
    std::string fromVersion;
    std::string toVersion;
    friend bool operator==(const PrivacyPolicyUpdate&, const PrivacyPolicyUpdate&) = default;
};
struct PrivacyPolicyAndTermsOfServicesUpdate {
    std::string fromPPVersion;
    std::string toPPVersion;
    std::string fromToSVersion;
    std::string toToSVersion;
    friend bool operator==(const PrivacyPolicyAndTermsOfServicesUpdate&,
                           const PrivacyPolicyAndTermsOfServicesUpdate&) = default;
};

using Kind = std::variant<FirstAcceptance, TermsOfServiceUpdate, PrivacyPolicyUpdate,
                          PrivacyPolicyAndTermsOfServicesUpdate>;

struct Metadata {
    sys::URL privacyPolicyURL;
    std::optional<std::string> lastAcceptedPrivacyPolicyVersion;
    sys::URL termsOfServiceURL;
    // None when the backend's date did not read.
    std::optional<sys::Date> termsOfServiceEffectiveDate;
    std::optional<std::string> legalUpdateMessage;
    friend bool operator==(const Metadata&, const Metadata&) = default;
};

struct LegalAcceptance {
    Kind acceptanceKind;
    Metadata acceptanceMetadata;
    friend bool operator==(const LegalAcceptance&, const LegalAcceptance&) = default;
};

// The analytics keys of a kind with their versions, in the order "new_tos_version",
// "old_tos_version", "new_pp_version", "old_pp_version" (only those the kind fills).
std::vector<std::pair<std::string, std::string>> versionKeys(const Kind& kind);

// What the user owes; none when both documents were accepted and nothing new is due. A user who
// never accepted one of the two documents owes the first acceptance, whatever the flags say.
std::optional<Kind> acceptanceKind(const TorvLegal::State& state);

// The screen's facts of the state at hand (read once by the caller, not again here).
Metadata legalMetadata(const TorvLegal::State& state);

struct AcceptanceOperations {
    TorvLegal::Acceptance firstLegalAcceptance;
    TorvLegal::Acceptance updateTermsOfService;
    TorvLegal::Acceptance updatePrivacyNotice;
};

// Runs the operations the kind needs; for both documents the terms first, and the privacy
// notice only once the terms succeeded. The first failure is rethrown.
sys::Task<> performAcceptance(Kind kind, AcceptanceOperations operations);

} // namespace torvlegal::LegalAcceptanceClient
