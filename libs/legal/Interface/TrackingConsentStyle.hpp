// The look of the consent banner and the privacy settings screen: 22 named styles built from the
// app's palette, fonts and images, each one the app leaves out filled with a default. Styles
// compare by their ids (and the orientation) only, so values holding a style compare equal
// whatever palette it was built from.
#pragma once

#include "libs/legal/Interface/ConsentStylePrimitives.hpp"
#include "system/ui/Font.hpp"
#include "system/ui/geometry/Color.hpp"

#include <memory>
#include <optional>

namespace torvlegal {

struct TrackingConsentStyle {
    struct Fonts {
        // Each font left out is the system font of its size and weight (b32: bold, 32 points).
        explicit Fonts(std::optional<sys::ui::Font> r13 = {}, std::optional<sys::ui::Font> r15 = {},
                       std::optional<sys::ui::Font> sb13 = {},
                       std::optional<sys::ui::Font> sb15 = {},
                       std::optional<sys::ui::Font> b32 = {});
        sys::ui::Font r13, r15, sb13, sb15, b32;
        friend bool operator==(const Fonts&, const Fonts&) = default;
    };

    struct Images {
        // Each picture left out is the built-in glyph (all with the id "id").
        explicit Images(std::shared_ptr<const sys::ui::Image> banner = nullptr,
                        std::optional<ColoredImage> chevOpen = {},
                        std::optional<ColoredImage> chevClosed = {},
                        std::optional<ColoredImage> info = {},
                        std::optional<ColoredImage> close = {},
                        std::optional<ColoredImage> done = {});
        // None: the default header style draws a gradient.
        std::shared_ptr<const sys::ui::Image> banner;
        ColoredImage chevOpen, chevClosed, info, close, done;
        friend bool operator==(const Images&, const Images&) = default;
    };

    // The colours of particular elements, each defaulting to a base colour.
    struct NamedColors {
        std::optional<sys::ui::Color> cellTitle, cellSubtitle, cellToggle, expandButton,
            subcellTitle, subcellInfo, url, cellDescription, bannerViewBackground, bannerTitle,
            bannerClose, bannerContent, bannerAcceptAllTitle, bannerAcceptAllBackground,
            bannerCustomizeTitle, bannerCustomizeBackground, settingsViewBackground,
            settingsTopBarBackground, settingsDivider, settingsCancel, settingsTitle,
            settingsConfirm, settingsAcceptAllTitle, settingsAcceptAllBackground,
            settingsDenyNonEssential;
    };

    struct Palette {
        Palette(sys::ui::Color primary, sys::ui::Color white, sys::ui::Color dirtyWhite,
                sys::ui::Color lightGray, sys::ui::Color darkGray, sys::ui::Color dirtyBlack,
                const NamedColors& named = {});
        sys::ui::Color primary, white, dirtyWhite, lightGray, darkGray, dirtyBlack;
        sys::ui::Color cellTitle, cellSubtitle, cellToggle, expandButton, subcellTitle, subcellInfo,
            url, cellDescription, bannerViewBackground, bannerTitle, bannerClose, bannerContent,
            bannerAcceptAllTitle, bannerAcceptAllBackground, bannerCustomizeTitle,
            bannerCustomizeBackground, settingsViewBackground, settingsTopBarBackground,
            settingsDivider, settingsCancel, settingsTitle, settingsConfirm, settingsAcceptAllTitle,
            settingsAcceptAllBackground, settingsDenyNonEssential;
        friend bool operator==(const Palette&, const Palette&) = default;
    };

    // The named styles the app gives itself; every one left out is the default "<field>_default".
    struct NamedStyles {
        std::optional<UILabelStyle> cellTitle, cellSubtitle;
        std::optional<UISwitchStyle> cellToggle;
        std::optional<ImageButtonStyle> cellExpandButton;
        std::optional<UILabelStyle> subcellTitle;
        std::optional<ImageButtonStyle> subcellInfoButton;
        std::optional<UITextViewStyle> cellDescription;
        std::optional<UIViewStyle> bannerView;
        std::optional<UILabelStyle> bannerTitle;
        std::optional<ImageButtonStyle> bannerClose;
        std::optional<UIImageViewStyle> bannerHeader;
        std::optional<UITextViewStyle> bannerContent;
        std::optional<UIButtonStyle> bannerAcceptAll, bannerCustomize;
        std::optional<UIViewStyle> settingsView, settingsTopBar, settingsDivider;
        std::optional<UIButtonStyle> settingsCancel;
        std::optional<UILabelStyle> settingsTitle;
        std::optional<ImageButtonStyle> settingsConfirm;
        std::optional<UIButtonStyle> settingsAcceptAll, settingsDenyNonEssential;
    };

    TrackingConsentStyle(const Palette& palette, const Fonts& fonts, const Images& images,
                         const NamedStyles& named = {},
                         std::optional<unsigned> orientation = std::nullopt);

    UILabelStyle cellTitle;
    UILabelStyle cellSubtitle;
    UISwitchStyle cellToggle;
    ImageButtonStyle cellExpandButton;
    UILabelStyle subcellTitle;
    ImageButtonStyle subcellInfoButton;
    UITextViewStyle cellDescription;
    UIViewStyle bannerView;
    UILabelStyle bannerTitle;
    ImageButtonStyle bannerClose;
    UIImageViewStyle bannerHeader;
    UITextViewStyle bannerContent;
    UIButtonStyle bannerAcceptAll;
    UIButtonStyle bannerCustomize;
    UIViewStyle settingsView;
    UIViewStyle settingsTopBar;
    UIViewStyle settingsDivider;
    UIButtonStyle settingsCancel;
    UILabelStyle settingsTitle;
    ImageButtonStyle settingsConfirm;
    UIButtonStyle settingsAcceptAll;
    UIButtonStyle settingsDenyNonEssential;
    // The interface orientations the banner allows (an InterfaceOrientationMask); none leaves
    // the platform's.
    std::optional<unsigned> orientation;

    friend bool operator==(const TrackingConsentStyle&, const TrackingConsentStyle&) = default;

    // The library's own look, for the screens shown without the app's style.
    static TrackingConsentStyle libraryDefault();
};

} // namespace torvlegal
