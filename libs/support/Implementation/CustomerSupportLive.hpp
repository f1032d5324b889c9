// The live customer-support client: opens a support or privacy-request mail whose body ends with
// the encrypted block of identifiers and device facts, opens the privacy form, gives the block
// alone, and falls back to an alert with the address (and a diagnostic event) when nothing opens.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/backend/Interface/Kestrin.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/foundation/ReachabilityClient.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"
#include "libs/storage/QBundle/QBundle.hpp"
#include "libs/storage/TorvPortello/PortelloWitness.hpp"
#include "libs/support/Implementation/SupportConfiguration.hpp"
#include "libs/support/Implementation/SupportEncryption.hpp"
#include "libs/support/Implementation/SupportMail.hpp"
#include "libs/support/Interface/CustomerSupport.hpp"
#include "system/foundation/Locale.hpp"
#include "system/ui/Application.hpp"

#include <functional>
#include <optional>
#include <string>

namespace customersupport {

// What the support client reads of the cached setup response.
struct SupportSetupFacts {
    std::string backendID;
    Encryption encryption;
};

// The device facts of the support payload, read on the main thread each time.
struct SupportDevice {
    std::function<std::string()> systemVersion;
    std::function<std::string()> modelIdentifier;

    // The current device's system version and hardware model identifier.
    static SupportDevice current();
};

using ShowFallbackAlert = std::function<sys::Task<>(std::string address)>;

// The inputs with the settings type left out; optional ones are filled with the live defaults.
struct SupportInputs {
    std::reference_wrapper<sys::ui::Application> application;
    std::string torvID;
    qbundle::QBundle bundle;
    torvportello::PortelloWitness portello;
    SupportConfiguration configuration;
    std::function<std::optional<SupportSetupFacts>()> cachedSetupFacts;
    vesko::VeskoWitness vesko;
    lurkwell::Lurkwell lurkwell;
    secretmenu::SecretMenu secretMenu;
    std::optional<EmailClient> emailClient;
    std::optional<EncryptionClient> encryptionClient;
    std::optional<SupportDevice> device;
    std::optional<sys::Locale> locale;
    std::optional<tamblin::ReachabilityClient> reachability;
    std::optional<ShowFallbackAlert> showFallbackAlert;
};

CustomerSupport makeLiveCustomerSupport(SupportInputs inputs);

// The live client over the backend client of the app's settings; the other inputs as above.
template <class AppSettings>
CustomerSupport live(const kestrin::Kestrin<AppSettings>& kestrin, SupportInputs inputs) {
    inputs.cachedSetupFacts = [kestrin]() -> std::optional<SupportSetupFacts> {
        const auto response = kestrin.cachedSetupResponse();
        if (!response) {
            return std::nullopt;
        }
        const auto& special = response->settings.specialSettings;
        return SupportSetupFacts{response->user.id,
                                 Encryption{special.encryptionAlgorithm, special.encryptionKeyID,
                                            special.encryptionPublicKey}};
    };
    return makeLiveCustomerSupport(std::move(inputs));
}

} // namespace customersupport
