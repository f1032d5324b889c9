// The prompt below the last article that sends the user to the app's settings page to allow
// notifications; it does not ask for the permission itself.
#pragma once

#include "Velmora/Shared/UIGradientButton.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ReusableView.hpp"

namespace velmora::articles {

class ArticlesNotificationPermissionView : public sys::ui::ReusableView {
public:
    static constexpr double height = 275;

    void didInit() override;
    void layoutSubviews() override;

    /// Opens the app's settings page.
    void openSettings();

    std::shared_ptr<sys::ui::ImageView> iconImageView;
    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Label> descriptionLabel;
    std::shared_ptr<UIGradientButton> settingsButton;
};

} // namespace velmora::articles
