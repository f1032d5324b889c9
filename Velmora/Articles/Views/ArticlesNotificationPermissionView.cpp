/*
 * Builds a prompt with an icon, two centred texts and a button that opens the app's settings page.
 * `didInit` creates the views and ties the button to `openSettings`. `layoutSubviews` stacks them
 * upwards from the bottom edge, so the button and texts keep fixed sizes and the icon takes the
 * height that remains.
 */
#include "Velmora/Articles/Views/ArticlesNotificationPermissionView.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/TextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Application.hpp"

#include <algorithm>

namespace velmora::articles {

namespace {

TextAttributesStyle centred(std::string fontName, double fontSize, sys::ui::Color color) {
    TextAttributesStyle style;
    style.fontName = std::move(fontName);
    style.fontSize = fontSize;
    style.color = color;
    style.alignment = sys::ui::TextAlignment::center;
    return style;
}

std::string localized(const char* key) {
    return sys::Bundle::main().localizedString(key);
}

} // namespace

void ArticlesNotificationPermissionView::didInit() {
    ReusableView::didInit();
    iconImageView = sys::ui::make<sys::ui::ImageView>();
    addSubview(iconImageView);
    titleLabel = sys::ui::make<sys::ui::Label>();
    titleLabel->setNumberOfLines(2);
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->setAttributedText(
        styledText(localized("articles.notificationsPermisson.title"),
                   centred("SFProDisplay-Semibold", 22, colorWithHex("#1f2024"))));
    addSubview(titleLabel);
    descriptionLabel = sys::ui::make<sys::ui::Label>();
    descriptionLabel->setNumberOfLines(2);
    descriptionLabel->setAttributedText(
        styledText(localized("articles.notificationsPermisson.description"),
                   centred("SFProText-Regular", 13, colorWithHex("#8f9bb3"))));
    addSubview(descriptionLabel);
    settingsButton = sys::ui::make<UIGradientButton>();
    settingsButton->applyGradient(UIGradientButton::Direction::bottomToTop,
                                  {colorWithHex("#00de96"), colorWithHex("#00f1c7")}, {0, 1});
    settingsButton->gradientLayer().setCornerRadius(12);
    // The side insets count towards the button's intrinsic width, which `layoutSubviews` uses, so
    // they set the space around its title.
    settingsButton->setContentEdgeInsets({0, 36, 0, 36});
    auto buttonStyle = centred("SFProText-Bold", 17, sys::ui::Color::white());
    buttonStyle.kern = -0.03;
    settingsButton->setAttributedTitle(
        styledText(localized("main.no.camera.permision.button.settings.title"), buttonStyle),
        sys::ui::normalState);
    // Captures a plain `this`, because a shared pointer to the view, stored in a button the view
    // itself owns, would keep both alive forever. The button must therefore not be triggered once
    // the view is gone.
    settingsButton->addAction([this](sys::ui::Control&) { openSettings(); },
                              sys::ui::touchUpInside);
    addSubview(settingsButton);
}

void ArticlesNotificationPermissionView::layoutSubviews() {
    ReusableView::layoutSubviews();
    const double width = bounds().size.width;
    const double midX = width / 2;
    const double buttonHeight = 56;
    // Each position derives from the one below it, so this order matters. At height 275 the button
    // starts at 219, the description at 167 and the title at 96.
    const double buttonTop = bounds().size.height - buttonHeight;
    const double descriptionTop = buttonTop - 16 - 36;
    const double titleTop = descriptionTop - 15 - 56;
    // The icon ends 8 above the title, which makes it 88 high at height 275. Below a height of 187
    // nothing is left for it, and the bound keeps it at zero instead of negative.
    iconImageView->setFrame({{midX - 40, 0}, {80, std::max(0.0, titleTop - 8)}});
    titleLabel->setFrame({{midX - 147.5, titleTop}, {295, 56}});
    descriptionLabel->setFrame({{midX - 131, descriptionTop}, {262, 36}});
    // The button is as wide as its title and insets need, but leaves at least 16 free on either
    // side.
    const double buttonWidth = std::min(width - 32, settingsButton->intrinsicContentSize().width);
    settingsButton->setFrame({{midX - buttonWidth / 2, buttonTop}, {buttonWidth, buttonHeight}});
}

void ArticlesNotificationPermissionView::openSettings() {
    // The parsed address is dereferenced without a check, which relies on the system's settings
    // constant being a well-formed URL.
    sys::ui::Application::shared().open(
        *sys::URL::fromString(sys::ui::Application::openSettingsURLString));
}

} // namespace velmora::articles
