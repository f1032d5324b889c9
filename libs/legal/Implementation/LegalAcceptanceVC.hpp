// The legal screen: shows what the user owes, sends the acceptance when accept is tapped (with a
// spinner, and a loading text once the request has run 2 s), dismisses itself on success or on a
// skipped terms update, and offers retry after a failure.
#pragma once

#include "libs/analytics/VeskoWitness.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/legal/Implementation/LegalAcceptanceClient.hpp"
#include "libs/legal/Implementation/LegalAcceptanceView.hpp"
#include "libs/legal/Implementation/LegalRequestStatus.hpp"
#include "libs/legal/Interface/LegalAcceptanceConfiguration.hpp"
#include "system/foundation/Locale.hpp"
#include "system/ui/ViewController.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace torvlegal {

// The effective date as the legal texts show it: "MM-dd-yyyy" in the US, "yyyy-MM-dd" in China
// and Canada, "dd-MM-yyyy" elsewhere; an empty text without a date.
std::string formattedEffectiveDate(const std::optional<sys::Date>& date, const sys::Locale& locale);

// The link of a document: the app's custom URL as it is, or the backend's URL when it is https
// (a link of another scheme from the backend is not offered).
std::optional<sys::URL> documentLink(const LegalAcceptanceConfiguration::LegalUrlKind& kind,
                                     const sys::URL& backendURL);

// The body text of the kind (markup with the "tos" and "pp" links).
std::string acceptanceText(const LegalAcceptanceClient::LegalAcceptance& acceptance,
                           const sys::Locale& locale = sys::Locale::current());

class LegalAcceptanceVC : public sys::ui::ViewController {
public:
    using SendLegalAcceptance = std::function<sys::Task<>(LegalAcceptanceClient::Kind)>;
    using SkipTermsOfServiceAcceptance = std::function<void()>;

    // Made with `sys::ui::make`; presented full screen.
    LegalAcceptanceVC(LegalAcceptanceClient::LegalAcceptance legalAcceptance,
                      SendLegalAcceptance sendLegalAcceptance,
                      SkipTermsOfServiceAcceptance skipTermsOfServiceAcceptance,
                      LegalAcceptanceConfiguration configuration, vesko::VeskoWitness vesko,
                      lurkwell::Lurkwell lurkwell, std::function<void()> onDismissal);

    void loadView() override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    const LegalRequestStatus& requestStatus() const { return requestStatus_; }
    std::shared_ptr<LegalAcceptanceView> legalView() const { return legalView_; }

private:
    void handleAcceptTap();
    void handleCloseTap();
    void setRequestStatus(LegalRequestStatus status);
    void sendSucceeded();
    void sendFailed(const std::string& error);
    void dismissAndFinish();

    LegalAcceptanceClient::LegalAcceptance legalAcceptance_;
    SendLegalAcceptance sendLegalAcceptance_;
    SkipTermsOfServiceAcceptance skipTermsOfServiceAcceptance_;
    LegalAcceptanceConfiguration configuration_;
    vesko::VeskoWitness vesko_;
    lurkwell::Lurkwell lurkwell_;
    std::function<void()> onDismissal_;
    LegalRequestStatus requestStatus_;
    // Counts accept attempts, so that the long-request timer of an earlier one changes nothing.
    std::uint64_t attempt_ = 0;
    std::shared_ptr<LegalAcceptanceView> legalView_;
};

} // namespace torvlegal
