/*
 * Works out from the legal state which acceptance the user owes, then names its versions for
 * analytics and runs the matching operations. acceptanceKind makes the decision once and stores
 * the versions in the resulting Kind; versionKeys and performAcceptance branch on that Kind alone
 * and never look at the state again. The functions keep no state of their own.
 */
#include "libs/legal/Implementation/LegalAcceptanceClient.hpp"

namespace torvlegal::LegalAcceptanceClient {

std::vector<std::pair<std::string, std::string>> versionKeys(const Kind& kind) {
    using Keys = std::vector<std::pair<std::string, std::string>>;
    // The lambda names its return type because a braced list gives the compiler nothing to deduce
    // from. The last branch takes whatever the others leave, so a new alternative in Kind needs
    // its own branch before it.
    return std::visit(
        [](const auto& value) -> Keys {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, FirstAcceptance>) {
                return {{"new_tos_version", value.termsOfServiceVersion},
                        {"new_pp_version", value.privacyPolicyVersion}};
            } else if constexpr (std::is_same_v<T, TermsOfServiceUpdate>) {
                return {{"new_tos_version", value.toVersion},
                        {"old_tos_version", value.fromVersion}};
            } else if constexpr (std::is_same_v<T, PrivacyPolicyUpdate>) {
                return {{"new_pp_version", value.toVersion}, {"old_pp_version", value.fromVersion}};
            } else {
                return {{"new_tos_version", value.toToSVersion},
                        {"old_tos_version", value.fromToSVersion},
                        {"new_pp_version", value.toPPVersion},
                        {"old_pp_version", value.fromPPVersion}};
            }
        },
        kind);
}

std::optional<Kind> acceptanceKind(const TorvLegal::State& state) {
    const TorvLegal::TermsOfService& terms = state.termsOfService;
    const TorvLegal::PrivacyNotice& notice = state.privacyNotice;
    if (!terms.lastAcceptedVersion || !notice.lastAcknowledgedVersion) {
        return FirstAcceptance{terms.version, notice.version};
    }
    // The combined case must come before the single ones; otherwise a user who owes both would be
    // given the privacy update alone. Both optionals are known to be filled from here on.
    if (terms.shouldAcceptNewVersion && notice.shouldAcknowledgeNewVersion) {
        // All four fields are strings, so the compiler would not notice a swap. With a notice
        // going from 1 to 2 and terms from 3 to 4, the order is 1, 2, 3, 4.
        return PrivacyPolicyAndTermsOfServicesUpdate{*notice.lastAcknowledgedVersion,
                                                     notice.version, *terms.lastAcceptedVersion,
                                                     terms.version};
    }
    if (notice.shouldAcknowledgeNewVersion) {
        return PrivacyPolicyUpdate{*notice.lastAcknowledgedVersion, notice.version};
    }
    if (terms.shouldAcceptNewVersion) {
        return TermsOfServiceUpdate{*terms.lastAcceptedVersion, terms.version};
    }
    return std::nullopt;
}

Metadata legalMetadata(const TorvLegal::State& state) {
    return Metadata{state.privacyNotice.url, state.privacyNotice.lastAcknowledgedVersion,
                    state.termsOfService.url, state.termsOfService.effectiveDate,
                    state.termsOfService.updateMessage()};
}

// The parameters are taken by value so that the coroutine owns them while it is suspended.
sys::Task<> performAcceptance(Kind kind, AcceptanceOperations operations) {
    if (std::holds_alternative<FirstAcceptance>(kind)) {
        co_await operations.firstLegalAcceptance();
    } else if (std::holds_alternative<TermsOfServiceUpdate>(kind)) {
        co_await operations.updateTermsOfService();
    } else if (std::holds_alternative<PrivacyPolicyUpdate>(kind)) {
        co_await operations.updatePrivacyNotice();
    } else {
        co_await operations.updateTermsOfService();
        co_await operations.updatePrivacyNotice();
    }
}

} // namespace torvlegal::LegalAcceptanceClient
