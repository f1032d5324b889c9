/*
 * Turns a palette, a set of fonts and a set of images into the named styles of the consent banner
 * and the settings screen. Fonts, Images and Palette fill their own gaps first; the helper
 * functions then capture the finished values in closures, and the TrackingConsentStyle constructor
 * wraps each closure in a style through named(). No view is touched while a style is built: a
 * closure holds its own copies of colours, fonts and pictures and works when it is called with a
 * view. libraryDefault() takes the same path with fixed colours and nothing else supplied.
 */
#include "libs/legal/Interface/TrackingConsentStyle.hpp"

#include "libs/foundation/images/ImageHelpers.hpp"
#include "system/foundation/URL.hpp"
#include "system/sdk/styling/StyledMarkup.hpp"
#include "system/ui/GradientLayer.hpp"

namespace torvlegal {
namespace {

using sys::ui::Color;
using sys::ui::Font;
using sys::ui::FontWeight;
using Palette = TrackingConsentStyle::Palette;
using Fonts = TrackingConsentStyle::Fonts;
using Images = TrackingConsentStyle::Images;

// The glyph is kept as a function and not as a finished picture, because its colour is known only
// when imageButtonStyle calls image() with one.
ColoredImage builtIn(sys::ui::Image (*glyph)(const Color&)) {
    return ColoredImage{"id", glyph};
}

// The named style given, or the default under "<field>_default".
template <class Primitive, class Function>
Primitive named(const std::optional<Primitive>& given, const char* field, Function function) {
    // For the field "cellTitle" with nothing given, the id becomes "cellTitle_default". The caller
    // has built the function argument in either case; it is simply dropped when a style is given.
    // Since styles compare by id, two defaults of one field are equal even if their closures
    // captured different colours.
    return given ? *given : Primitive{std::string(field) + "_default", std::move(function)};
}

// An empty font or paragraph stays unset in the result. textViewStyle relies on that for its link
// attributes, which carry a colour alone.
sys::ui::TextAttributes textAttributes(std::optional<Font> font, Color color,
                                       std::optional<sys::ui::ParagraphStyle> paragraph) {
    sys::ui::TextAttributes attributes;
    attributes.font = std::move(font);
    attributes.foregroundColor = color;
    attributes.paragraphStyle = paragraph;
    return attributes;
}

// The constructor fills this by position within braces, so reordering or inserting fields changes
// the meaning of every labelStyle call there.
struct LabelLook {
    Font font;
    // Lines this far apart; none: no line spacing.
    std::optional<double> lineDistance;
    sys::ui::TextAlignment alignment;
    Color color;
    int numberOfLines;
    bool shrinks;
};

// Captures the look by value, so the returned function outlives the temporary it was built from.
std::function<void(sys::ui::Label&, const std::string&)> labelStyle(LabelLook look) {
    return [look](sys::ui::Label& label, const std::string& text) {
        sys::ui::ParagraphStyle paragraph;
        paragraph.alignment = look.alignment;
        paragraph.lineBreakMode = sys::ui::LineBreakMode::byTruncatingTail;
        if (look.lineDistance) {
            // The styles state the distance from line to line, while the paragraph wants the extra
            // gap, so the font's own height comes off: a distance of 23 with a font 18 points high
            // gives a spacing of 5. Another font therefore changes the gap and keeps the distance.
            paragraph.lineSpacing = *look.lineDistance - look.font.lineHeight();
        }
        label.setAttributedText(
            sys::ui::AttributedString(text, textAttributes(look.font, look.color, paragraph)));
        label.setNumberOfLines(look.numberOfLines);
        if (look.shrinks) {
            label.setAdjustsFontSizeToFitWidth(true);
            // The text may shrink to 70 percent of its size: the default 32-point banner title
            // goes down to 22.4 points at the least.
            label.setMinimumScaleFactor(0.7);
        }
    };
}

// Filled by position like LabelLook. An empty cornerRadius or border leaves that part of the
// button's layer as it was, and does not reset it to zero.
struct ButtonLook {
    Font font;
    Color title;
    Color background;
    std::optional<double> cornerRadius;
    int numberOfLines;
    // The settings screen's bottom buttons: shrinking two-line titles within padding.
    bool padded = false;
    std::optional<Color> border;
};

// The title is set for the normal state only, with font and colour inside the attributed string,
// so a caller passes plain text and must call the style again to change it.
std::function<void(sys::ui::Button&, const std::string&)> buttonStyle(ButtonLook look) {
    return [look](sys::ui::Button& button, const std::string& title) {
        sys::ui::ParagraphStyle paragraph;
        paragraph.alignment = sys::ui::TextAlignment::center;
        button.setAttributedTitle(
            sys::ui::AttributedString(title, textAttributes(look.font, look.title, paragraph)),
            sys::ui::normalState);
        button.setBackgroundColor(look.background);
        if (look.cornerRadius) {
            button.layer()->setCornerRadius(*look.cornerRadius);
        }
        // The label is fetched after the title has been set, and a button without one skips these
        // settings but still gets its background, insets and border.
        if (const auto label = button.titleLabel()) {
            label->setNumberOfLines(look.numberOfLines);
            if (look.padded) {
                label->setAdjustsFontSizeToFitWidth(true);
                label->setLineBreakMode(sys::ui::LineBreakMode::byWordWrapping);
                // Padded titles may shrink further than labels do: 15 points can become 6. This
                // goes with the two-line limit and the side padding, which leave long translations
                // little room.
                label->setMinimumScaleFactor(0.4);
            }
        }
        if (look.padded) {
            // The order is top, left, bottom, right: 7 points above and below and 22 at each side,
            // so the title has 44 points less than the button's width.
            button.setContentEdgeInsets(sys::ui::EdgeInsets{7, 22, 7, 22});
        }
        // Width and colour are set together, so a border is either complete or untouched. Among
        // the defaults only settingsDenyNonEssential has one, in the colour of its title.
        if (look.border) {
            button.layer()->setBorderWidth(2);
            button.layer()->setBorderColor(*look.border);
        }
    };
}

// The flag picks the picture: the expand button passes chevOpen for true and chevClosed for false.
// Buttons with a single picture pass it twice, which makes the flag irrelevant.
std::function<void(frittleelements::ImageButton&, bool)>
imageButtonStyle(ColoredImage whenTrue, ColoredImage whenFalse, Color color) {
    return [whenTrue = std::move(whenTrue), whenFalse = std::move(whenFalse),
            color](frittleelements::ImageButton& button, bool flag) {
        // The picture is requested again at each call, so applying the style with the other flag
        // is all it takes to swap it.
        button.setImage(
            std::make_shared<const sys::ui::Image>((flag ? whenTrue : whenFalse).image(color)));
    };
}

// Serves the views whose whole look is one fill: the banner, the settings screen, its top bar and
// its divider.
std::function<void(sys::ui::View&)> backgroundStyle(Color color) {
    return [color](sys::ui::View& view) { view.setBackgroundColor(color); };
}

// The privacy policy under "pp", when it is an https URL: only such a URL becomes a link.
std::optional<sys::URL> secureLink(const StyleValues& values) {
    const auto found = values.find("pp");
    if (found == values.end()) {
        return std::nullopt;
    }
    std::optional<sys::URL> url;
    // std::any_cast matches the stored type exactly, so a URL stored in an optional and one stored
    // plainly each need their own attempt. The pointer form gives null on a mismatch instead of
    // throwing, so a value of another type just leaves url empty.
    if (const auto* optional = std::any_cast<std::optional<sys::URL>>(&found->second)) {
        url = *optional;
    } else if (const auto* plain = std::any_cast<sys::URL>(&found->second)) {
        url = *plain;
    }
    // A value of another type, an empty optional and an http URL all end here with the same result
    // as a missing key: the caller gets no link.
    if (!url || url->scheme() != "https") {
        return std::nullopt;
    }
    return url;
}

// Shared by the cell descriptions and the banner text, with isBanner adding scrolling and an
// italic element. The policy link is read from the values at each call and not captured, so one
// style serves whatever URL the screen supplies.
std::function<void(sys::ui::TextView&, const std::string&, const StyleValues&)>
textViewStyle(Fonts fonts, Color text, Color link, bool isBanner) {
    return [fonts = std::move(fonts), text, link, isBanner](
               sys::ui::TextView& view, const std::string& markup, const StyleValues& values) {
        view.setTextContainerInset(sys::ui::EdgeInsets{0, 0, 0, 0});
        // The text starts at the view's edge, in line with the labels beside it.
        view.setLineFragmentPadding(0);
        view.setEditable(false);
        view.setSelectable(true);
        view.setBackgroundColor(Color::clear());
        // Only a colour is given for links; the font of the policy words comes from their own
        // element style below.
        view.setLinkTextAttributes(textAttributes(std::nullopt, link, std::nullopt));
        sys::ui::ParagraphStyle paragraph;
        paragraph.alignment = sys::ui::TextAlignment::left;
        paragraph.lineBreakMode = sys::ui::LineBreakMode::byWordWrapping;
        sys::sdk::styling::Style base;
        base.font = fonts.r15;
        base.color = text;
        base.paragraphStyle = paragraph;
        sys::sdk::styling::Style policy;
        policy.font = fonts.sb15;
        policy.bold = true;
        // Without a usable URL the policy words keep their semibold font but have no link.
        if (const auto url = secureLink(values)) {
            policy.link = url->absoluteString();
        }
        // The keys are element names in the markup. The map copies policy, so its link has to be
        // set before this line.
        std::map<std::string, sys::sdk::styling::Style, std::less<>> elements{{"pp", policy}};
        if (isBanner) {
            sys::sdk::styling::Style italic;
            italic.italic = true;
            elements.emplace("i", italic);
        }
        // Text that is not well-formed markup shows as it stands.
        view.setAttributedText(sys::sdk::styling::styledMarkup(markup, base, elements)
                                   .value_or(sys::ui::AttributedString(
                                       markup, sys::sdk::styling::applying(base, {}))));
        if (isBanner) {
            view.setScrollEnabled(true);
            view.setUserInteractionEnabled(true);
            view.setContentInset(sys::ui::EdgeInsets{0, 0, 0, 0});
            view.setTextColor(text);
        } else {
            // Cell text does not scroll, so the layout has to give this view the full height of
            // its text.
            view.setScrollEnabled(false);
        }
    };
}

// The choice is made when the style is applied: the app's banner wins, and a null one means a
// gradient is drawn. The drawn picture is 370 by 150 points, which also gives the default header
// its proportions.
std::function<void(sys::ui::ImageView&)> headerStyle(Images images, Palette palette) {
    return [images = std::move(images), palette](sys::ui::ImageView& view) {
        if (images.banner) {
            view.setImage(images.banner);
            return;
        }
        const auto gradient = sys::ui::make<sys::ui::GradientLayer>();
        // These are the base colours, not the named ones, so overriding bannerViewBackground
        // leaves the gradient as it is.
        gradient->setColors(std::vector{palette.primary, palette.white});
        // A gradient that cannot be drawn leaves the header without a picture.
        if (const auto picture = tamblin::imageWithLayer(*gradient, {370, 150})) {
            // The view receives a finished picture and no extra layer, so applying the style again
            // replaces the picture and stacks nothing.
            view.setImage(picture);
        }
    };
}

} // namespace

// Each gap is filled on its own: an app that passes only r15 keeps the system font for the other
// four. The parameters end in an underscore to keep them apart from the members they set.
Fonts::Fonts(std::optional<Font> r13_, std::optional<Font> r15_, std::optional<Font> sb13_,
             std::optional<Font> sb15_, std::optional<Font> b32_)
    : r13(r13_.value_or(Font::systemFont(13)))
    , r15(r15_.value_or(Font::systemFont(15)))
    , sb13(sb13_.value_or(Font::systemFont(13, FontWeight::semibold)))
    , sb15(sb15_.value_or(Font::systemFont(15, FontWeight::semibold)))
    , b32(b32_.value_or(Font::boldSystemFont(32))) {}

// A missing banner is not replaced here: the null pointer is kept, and headerStyle reads it as the
// request for a gradient. The open chevron points up and the closed one down.
Images::Images(std::shared_ptr<const sys::ui::Image> banner_, std::optional<ColoredImage> chevOpen_,
               std::optional<ColoredImage> chevClosed_, std::optional<ColoredImage> info_,
               std::optional<ColoredImage> close_, std::optional<ColoredImage> done_)
    : banner(std::move(banner_))
    , chevOpen(chevOpen_.value_or(builtIn(chevronUpGlyph)))
    , chevClosed(chevClosed_.value_or(builtIn(chevronDownGlyph)))
    , info(info_.value_or(builtIn(infoGlyph)))
    , close(close_.value_or(builtIn(closeGlyph)))
    , done(done_.value_or(builtIn(doneGlyph))) {}

// Named colours fall back to the six base parameters and not to one another. Setting bannerContent
// alone therefore leaves cellDescription at dark gray, while changing primary moves the toggle,
// the links, the confirm button and both accept-all backgrounds that were not named.
Palette::Palette(Color primary_, Color white_, Color dirtyWhite_, Color lightGray_, Color darkGray_,
                 Color dirtyBlack_, const TrackingConsentStyle::NamedColors& n)
    : primary(primary_)
    , white(white_)
    , dirtyWhite(dirtyWhite_)
    , lightGray(lightGray_)
    , darkGray(darkGray_)
    , dirtyBlack(dirtyBlack_)
    , cellTitle(n.cellTitle.value_or(darkGray_))
    , cellSubtitle(n.cellSubtitle.value_or(darkGray_))
    , cellToggle(n.cellToggle.value_or(primary_))
    , expandButton(n.expandButton.value_or(darkGray_))
    , subcellTitle(n.subcellTitle.value_or(darkGray_))
    , subcellInfo(n.subcellInfo.value_or(lightGray_))
    , url(n.url.value_or(primary_))
    , cellDescription(n.cellDescription.value_or(darkGray_))
    , bannerViewBackground(n.bannerViewBackground.value_or(white_))
    , bannerTitle(n.bannerTitle.value_or(dirtyBlack_))
    , bannerClose(n.bannerClose.value_or(white_))
    , bannerContent(n.bannerContent.value_or(darkGray_))
    , bannerAcceptAllTitle(n.bannerAcceptAllTitle.value_or(white_))
    , bannerAcceptAllBackground(n.bannerAcceptAllBackground.value_or(primary_))
    , bannerCustomizeTitle(n.bannerCustomizeTitle.value_or(lightGray_))
    , bannerCustomizeBackground(n.bannerCustomizeBackground.value_or(Color::clear()))
    , settingsViewBackground(n.settingsViewBackground.value_or(dirtyWhite_))
    , settingsTopBarBackground(n.settingsTopBarBackground.value_or(white_))
    , settingsDivider(n.settingsDivider.value_or(lightGray_))
    , settingsCancel(n.settingsCancel.value_or(lightGray_))
    , settingsTitle(n.settingsTitle.value_or(darkGray_))
    , settingsConfirm(n.settingsConfirm.value_or(primary_))
    , settingsAcceptAllTitle(n.settingsAcceptAllTitle.value_or(white_))
    , settingsAcceptAllBackground(n.settingsAcceptAllBackground.value_or(primary_))
    , settingsDenyNonEssential(n.settingsDenyNonEssential.value_or(lightGray_)) {}

// Resolves every style field separately. A style the app gives replaces the whole closure, so
// palette, fonts and images have no effect on that field. The arguments are needed only during
// construction, as the closures keep copies.
TrackingConsentStyle::TrackingConsentStyle(const Palette& p, const Fonts& f, const Images& images,
                                           const NamedStyles& n,
                                           std::optional<unsigned> orientation_)
    : cellTitle(named(
          n.cellTitle, "cellTitle",
          labelStyle({f.sb15, 22.57, sys::ui::TextAlignment::natural, p.cellTitle, 1, false})))
    , cellSubtitle(
          named(n.cellSubtitle, "cellSubtitle",
                labelStyle({f.r15, 23, sys::ui::TextAlignment::natural, p.cellSubtitle, 0, false})))
    , cellToggle(named(n.cellToggle, "cellToggle",
                       [color = p.cellToggle](sys::ui::Switch& toggle) {
                           toggle.setOnTintColor(color);
                           // Half the height rounds the ends fully: a switch 30 points high gets a
                           // radius of 15. The frame is read when the style is applied, so the
                           // switch needs its size by then, and a later change of height needs the
                           // style applied again.
                           toggle.layer()->setCornerRadius(toggle.frame().size.height / 2);
                       }))
    , cellExpandButton(named(n.cellExpandButton, "cellExpandButton",
                             imageButtonStyle(images.chevOpen, images.chevClosed, p.expandButton)))
    , subcellTitle(
          named(n.subcellTitle, "subcellTitle",
                labelStyle({f.r15, 23, sys::ui::TextAlignment::natural, p.subcellTitle, 0, false})))
    , subcellInfoButton(named(n.subcellInfoButton, "subcellInfoButton",
                              imageButtonStyle(images.info, images.info, p.subcellInfo)))
    , cellDescription(named(n.cellDescription, "cellDescription",
                            textViewStyle(f, p.cellDescription, p.url, false)))
    , bannerView(named(n.bannerView, "bannerView", backgroundStyle(p.bannerViewBackground)))
    , bannerTitle(
          named(n.bannerTitle, "bannerTitle",
                labelStyle({f.b32, 35, sys::ui::TextAlignment::center, p.bannerTitle, 3, true})))
    , bannerClose(named(n.bannerClose, "bannerClose",
                        imageButtonStyle(images.close, images.close, p.bannerClose)))
    , bannerHeader(named(n.bannerHeader, "bannerHeader", headerStyle(images, p)))
    , bannerContent(
          named(n.bannerContent, "bannerContent", textViewStyle(f, p.bannerContent, p.url, true)))
    , bannerAcceptAll(named(n.bannerAcceptAll, "bannerAcceptAll",
                            buttonStyle({f.sb15, p.bannerAcceptAllTitle,
                                         p.bannerAcceptAllBackground, 8, 0, false, std::nullopt})))
    , bannerCustomize(named(n.bannerCustomize, "bannerCustomize",
                            buttonStyle({f.sb13, p.bannerCustomizeTitle,
                                         p.bannerCustomizeBackground, 8, 0, false, std::nullopt})))
    , settingsView(named(n.settingsView, "settingsView", backgroundStyle(p.settingsViewBackground)))
    , settingsTopBar(
          named(n.settingsTopBar, "settingsTopBar", backgroundStyle(p.settingsTopBarBackground)))
    , settingsDivider(
          named(n.settingsDivider, "settingsDivider", backgroundStyle(p.settingsDivider)))
    , settingsCancel(named(n.settingsCancel, "settingsCancel",
                           buttonStyle({f.sb15, p.settingsCancel, p.settingsTopBarBackground,
                                        std::nullopt, 0, false, std::nullopt})))
    , settingsTitle(named(n.settingsTitle, "settingsTitle",
                          labelStyle({f.sb15, std::nullopt, sys::ui::TextAlignment::center,
                                      p.settingsTitle, 1, true})))
    , settingsConfirm(named(n.settingsConfirm, "settingsConfirm",
                            imageButtonStyle(images.done, images.done, p.settingsConfirm)))
    , settingsAcceptAll(
          named(n.settingsAcceptAll, "settingsAcceptAll",
                buttonStyle({f.sb15, p.settingsAcceptAllTitle, p.settingsAcceptAllBackground, 8, 2,
                             true, std::nullopt})))
    , settingsDenyNonEssential(named(n.settingsDenyNonEssential, "settingsDenyNonEssential",
                                     buttonStyle({f.sb15, p.settingsDenyNonEssential, p.white, 8, 2,
                                                  true, p.settingsDenyNonEssential})))
    , orientation(orientation_) {}

// Builds a new value at each call. With no named styles and no orientation given, all ids are the
// default ones, so the results of two calls compare equal.
TrackingConsentStyle TrackingConsentStyle::libraryDefault() {
    return TrackingConsentStyle(
        Palette(Color::sRGB(0.16, 0.38, 0.94, 1), Color::white(), Color::sRGB(0.96, 0.96, 0.97, 1),
                Color::sRGB(0.56, 0.57, 0.6, 1), Color::sRGB(0.24, 0.25, 0.28, 1),
                Color::sRGB(0.09, 0.09, 0.1, 1)),
        Fonts(), Images());
}

} // namespace torvlegal
