/*
 * Maps an app's enabled support settings onto the support client's configuration. Only the two
 * addresses vary by app, so a change to another value here reaches every app that enables support.
 */
#include "libs/bootstrap/DependenciesContainer.hpp"

namespace wrapton {

customersupport::SupportConfiguration
supportConfiguration(const WraptonConfiguration::CustomerSupportIntegration::Enabled& support) {
    using customersupport::SupportConfiguration;
    // Entries are matched by position, so their order has to follow SupportConfiguration. The last
    // one is a function and makes a new request method on each call.
    return SupportConfiguration{
        support.supportEmail,
        support.privacyEmail,
        SupportConfiguration::defaultEmailHeaderMessage,
        SupportConfiguration::defaultEmailFooterMessage,
        SupportConfiguration::Alert::standard(),
        "",
        "",
        [] { return customersupport::PrivacyRequestMethod(customersupport::EmailRequest{}); },
    };
}

} // namespace wrapton
