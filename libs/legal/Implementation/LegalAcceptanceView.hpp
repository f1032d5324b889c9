// The legal screen's view, built in code: the title (and subtitle) of a first acceptance or the
// update text on top, the body text with its two document links, the accept button, the close
// button of a terms update, and the spinner and loading text of a running request.
#pragma once

#include "libs/legal/Implementation/LegalAcceptanceClient.hpp"
#include "libs/legal/Implementation/LegalRequestStatus.hpp"
#include "libs/legal/Interface/LegalAcceptanceConfiguration.hpp"
#include "libs/ui/FrittleElements/GradientView.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TextView.hpp"

#include <functional>
#include <memory>
#include <string>

namespace torvlegal {

// Screens at least this tall use the larger body font and the wider gap above the button.
inline constexpr double largeScreenHeight = 750;

struct LegalAcceptanceViewInputs {
    // None: the document's words are shown without a link.
    std::optional<sys::URL> privacyPolicyURL;
    std::optional<sys::URL> termsOfServiceURL;
    LegalAcceptanceClient::Kind acceptanceKind;
    LegalAcceptanceConfiguration configuration;
    std::string acceptanceText;
    std::string acceptButtonText;
};

class LegalAcceptanceView : public sys::ui::View {
public:
    // Made with `sys::ui::make`, which runs `setup()` and then `style()`.
    explicit LegalAcceptanceView(LegalAcceptanceViewInputs inputs);
    void didInit() override;

    std::function<void()> handleCloseTap;
    std::function<void()> handleAcceptTap;

    void setup();
    void style();
    void setRequestStatus(LegalRequestStatus status) { requestStatus_ = status; }
    // Shows or hides the body, button, spinner, loading text and close button for the status.
    void updateVisibility();
    void layoutSubviews() override;

    bool shouldShowAgreementLabelOnTop() const { return agreementOnTop_; }
    bool shouldShowSubtitle() const { return showsSubtitle_; }

    const std::shared_ptr<sys::ui::ImageView> backgroundImageView =
        sys::ui::make<sys::ui::ImageView>();
    const std::shared_ptr<sys::ui::Button> closeButton = sys::ui::make<sys::ui::Button>();
    const std::shared_ptr<frittleelements::GradientView> gradientView =
        sys::ui::make<frittleelements::GradientView>();
    const std::shared_ptr<sys::ui::Label> title = sys::ui::make<sys::ui::Label>();
    const std::shared_ptr<sys::ui::Label> subtitle = sys::ui::make<sys::ui::Label>();
    const std::shared_ptr<sys::ui::Button> acceptButton = sys::ui::make<sys::ui::Button>();
    const std::shared_ptr<sys::ui::TextView> agreementLabel = sys::ui::make<sys::ui::TextView>();
    const std::shared_ptr<sys::ui::Label> loadingLabel = sys::ui::make<sys::ui::Label>();
    const std::shared_ptr<sys::ui::ActivityIndicatorView> loadingSpinner =
        sys::ui::make<sys::ui::ActivityIndicatorView>(sys::ui::ActivityIndicatorStyle::large);

private:
    bool isTermsOnlyUpdate() const;
    void setAgreementText();

    LegalAcceptanceViewInputs inputs_;
    bool agreementOnTop_;
    bool showsSubtitle_;
    LegalRequestStatus requestStatus_;
};

// The close button's 36 × 36 point cross in `color`, at the screen's scale.
sys::ui::Image closeIcon(const sys::ui::Color& color);

} // namespace torvlegal
