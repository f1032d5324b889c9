// The standard consent banner: a header picture, a close button at the top left, a title, the
// explanation with the privacy-policy link, and the accept-all and customize buttons at the
// bottom; every element dressed by the consent style and placed by frame.
#pragma once

#include "libs/legal/Interface/TrackingConsentStyle.hpp"
#include "libs/ui/FrittleElements/ImageButton.hpp"
#include "system/foundation/URL.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TextView.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace torvlegal {

class StandardBannerUIView : public sys::ui::View {
public:
    // Made with sys::ui::make; it applies no style until `applyStyle`.
    StandardBannerUIView(std::function<void()> handleAcceptAllTap,
                         std::function<void()> handleCustomizeTap,
                         std::function<void()> handleCloseTap,
                         std::optional<sys::URL> privacyPolicyURL);
    void didInit() override;

    std::optional<TrackingConsentStyle> trackingConsentStyle;

    // Dresses the banner and its elements with `trackingConsentStyle`, which must be set.
    void applyStyle();
    void layoutSubviews() override;

    const std::shared_ptr<sys::ui::ImageView> header = sys::ui::make<sys::ui::ImageView>();
    const std::shared_ptr<frittleelements::ImageButton> close =
        sys::ui::make<frittleelements::ImageButton>();
    const std::shared_ptr<sys::ui::Label> title = sys::ui::make<sys::ui::Label>();
    const std::shared_ptr<sys::ui::TextView> content = sys::ui::make<sys::ui::TextView>();
    const std::shared_ptr<sys::ui::Button> acceptAll = sys::ui::make<sys::ui::Button>();
    const std::shared_ptr<sys::ui::Button> customize = sys::ui::make<sys::ui::Button>();

private:
    const TrackingConsentStyle& style() const;

    std::function<void()> handleAcceptAllTap_;
    std::function<void()> handleCustomizeTap_;
    std::function<void()> handleCloseTap_;
    std::optional<sys::URL> privacyPolicyURL_;
};

} // namespace torvlegal
