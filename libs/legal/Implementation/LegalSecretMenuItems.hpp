// The legal module's items of the staff menu: for staff, a "Legal" menu that resets or outdates
// the user's acceptances on the backend and wipes the remembered consent choices; for every
// user, the first-party data-sharing item with its opt-out.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/backend/Implementation/SecretMenu/PlainContent.hpp"
#include "libs/backend/Interface/Kestrin.hpp"
#include "libs/legal/Implementation/LegalRequests.hpp"
#include "libs/staff_menu/Interface/SecretMenu.hpp"

#include <exception>
#include <functional>
#include <vector>

namespace torvlegal {

using secretmenu::SecretMenuAlert;
using secretmenu::SecretMenuItem;

// "Success" / "Operation completed successfully", and "Error" with the failure's description;
// both with Cancel only.
SecretMenuAlert legalSuccessAlert();
SecretMenuAlert legalFailureAlert(const std::exception_ptr& error);

sys::Task<std::vector<SecretMenuItem>> itemsNow(std::vector<SecretMenuItem> items);
SecretMenuItem::AlertTask alertNow(SecretMenuAlert alert);

// Runs a backend call and answers the success or the failure alert.
sys::Task<std::optional<SecretMenuAlert>> documentAction(std::function<sys::Task<>()> call);

// Consent on, and "privacy_settings" emptied: every remembered tracker decision is gone.
SecretMenuAlert wipeTrackingConsent(const vesko::VeskoWitness& vesko);

// The data-sharing explanation, with "Opt-out" unless "analytics.torv" is already false.
SecretMenuAlert dataSharingAlert(const vesko::VeskoWitness& vesko);

// The "Legal" menu, its sections built each time it is opened.
template <class AppSettings>
SecretMenuItem legalStaffMenu(const kestrin::Kestrin<AppSettings>& kestrin,
                              const vesko::VeskoWitness& vesko) {
    using Call = std::function<sys::Task<>(const kestrin::Kestrin<AppSettings>&, DocumentKind)>;
    const auto section = [kestrin](const char* title, Call call,
                                   std::function<std::vector<SecretMenuItem>()> extra) {
        return SecretMenuItem::Section{
            kestrin::plainContent(title), [kestrin, call, extra] {
                std::vector<SecretMenuItem> items;
                for (const DocumentKind kind : allDocumentKinds) {
                    items.emplace_back(SecretMenuItem::Action{
                        kestrin::plainContent(displayTitle(kind)), true, [kestrin, call, kind] {
                            return documentAction(
                                [kestrin, call, kind] { return call(kestrin, kind); });
                        }});
                }
                for (SecretMenuItem& item : extra()) {
                    items.push_back(std::move(item));
                }
                return itemsNow(std::move(items));
            }};
    };
    const auto wipe = [vesko] {
        return std::vector<SecretMenuItem>{
            SecretMenuItem::Action{kestrin::plainContent("Tracking Consent"), true,
                                   [vesko] { return alertNow(wipeTrackingConsent(vesko)); }}};
    };
    const auto none = [] { return std::vector<SecretMenuItem>(); };
    return SecretMenuItem::Menu{
        kestrin::plainContent("Legal", "👩⚖️"), [section, wipe, none] {
            return itemsNow(std::vector<SecretMenuItem>{
                section("🧹 Reset", resetAcceptance<AppSettings>, wipe),
                section("↩️ Outdate", outdateAcceptance<AppSettings>, none)});
        }};
}

// Anyone's data-sharing item.
SecretMenuItem dataSharingItem(const vesko::VeskoWitness& vesko);

// Registers the staff menu, then the data-sharing item.
template <class AppSettings>
void registerLegalSecretMenuItems(const secretmenu::SecretMenu& secretMenu,
                                  const kestrin::Kestrin<AppSettings>& kestrin,
                                  const vesko::VeskoWitness& vesko) {
    secretMenu.registerItems(secretmenu::AccessLevel::vorbin, [kestrin, vesko] {
        return std::vector<SecretMenuItem>{legalStaffMenu(kestrin, vesko)};
    });
    secretMenu.registerItems(secretmenu::AccessLevel::regular, [vesko] {
        return std::vector<SecretMenuItem>{dataSharingItem(vesko)};
    });
}

} // namespace torvlegal
