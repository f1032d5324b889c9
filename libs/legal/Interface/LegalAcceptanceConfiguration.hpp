// What the app hands to the legal flow: how the legal screen looks and which screens the library
// handles.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/ui/Font.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/geometry/Color.hpp"

#include <optional>
#include <string>
#include <variant>

namespace torvlegal {

struct LegalAcceptanceConfiguration {
    struct Palette {
        sys::ui::Color background;
        sys::ui::Color acceptButtonBackground;
        sys::ui::Color acceptButtonTitle;
        sys::ui::Color closeButtonBackground;
        sys::ui::Color agreementTitle;
        sys::ui::Color agreementText;
        sys::ui::Color loadingText;
        sys::ui::Color linksText;
        // When set, a gradient from this colour (transparent, then opaque) over the lower screen.
        std::optional<sys::ui::Color> gradientColor;
        // None: the platform's standard label colour.
        std::optional<sys::ui::Color> agreementSubtitle;

        friend bool operator==(const Palette&, const Palette&) = default;
    };

    struct Fonts {
        // Each font left out is its default: system 13 regular, system 16 regular, system 15
        // semibold, bold system 32.
        explicit Fonts(std::optional<sys::ui::Font> r13 = std::nullopt,
                       std::optional<sys::ui::Font> r16 = std::nullopt,
                       std::optional<sys::ui::Font> sb15 = std::nullopt,
                       std::optional<sys::ui::Font> b32 = std::nullopt)
            : r13(r13.value_or(sys::ui::Font::systemFont(13)))
            , r16(r16.value_or(sys::ui::Font::systemFont(16)))
            , sb15(sb15.value_or(sys::ui::Font::systemFont(15, sys::ui::FontWeight::semibold)))
            , b32(b32.value_or(sys::ui::Font::boldSystemFont(32))) {}

        sys::ui::Font r13;
        sys::ui::Font r16;
        sys::ui::Font sb15;
        sys::ui::Font b32;

        friend bool operator==(const Fonts&, const Fonts&) = default;
    };

    struct Images {
        // Shown behind the content, filling the screen with its aspect kept; none: hidden.
        std::optional<sys::ui::Image> backgroundImage;

        // Images are the same when they share their pixels (or both have none) at one size.
        friend bool operator==(const Images& left, const Images& right);
    };

    // Where a document link of the screen points: the backend's document URL, or the app's own.
    struct DefaultURL {
        friend bool operator==(const DefaultURL&, const DefaultURL&) = default;
    };
    struct CustomURL {
        sys::URL url;
        friend bool operator==(const CustomURL&, const CustomURL&) = default;
    };
    using LegalUrlKind = std::variant<DefaultURL, CustomURL>;

    enum class SupportedFlowKind {
        // The library shows the first-acceptance screen and every update screen.
        handleAllScreens,
        // The app shows its own first acceptance; the library shows the update screens only.
        customFirstAcceptance,
    };

    LegalAcceptanceConfiguration(Palette palette, Fonts fonts, Images images,
                                 LegalUrlKind privacyPolicyURLKind,
                                 LegalUrlKind termsOfServiceURLKind,
                                 SupportedFlowKind supportedFlowKind,
                                 std::optional<std::string> title,
                                 std::optional<std::string> subtitle,
                                 std::optional<unsigned> orientation)
        : palette(std::move(palette))
        , fonts(std::move(fonts))
        , images(std::move(images))
        , privacyPolicyURLKind(std::move(privacyPolicyURLKind))
        , termsOfServiceURLKind(std::move(termsOfServiceURLKind))
        , supportedFlowKind(supportedFlowKind)
        , title(std::move(title))
        , subtitle(std::move(subtitle))
        , orientation(orientation) {}

    Palette palette;
    Fonts fonts;
    Images images;
    LegalUrlKind privacyPolicyURLKind;
    LegalUrlKind termsOfServiceURLKind;
    SupportedFlowKind supportedFlowKind;
    // None: the text "legal_screen.title".
    std::optional<std::string> title;
    // Shown under the title of the first acceptance only.
    std::optional<std::string> subtitle;
    // A mask of `sys::ui::InterfaceOrientationMask`; none: the platform's default.
    std::optional<unsigned> orientation;

    friend bool operator==(const LegalAcceptanceConfiguration&,
                           const LegalAcceptanceConfiguration&) = default;
};

// The custom URL of `kind`, else `backendURL`.
sys::URL linkURL(const LegalAcceptanceConfiguration::LegalUrlKind& kind,
                 const sys::URL& backendURL);

} // namespace torvlegal
