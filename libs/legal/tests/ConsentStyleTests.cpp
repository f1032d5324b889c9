/*
 * Checks the default look of the consent screens by applying styles to real views and reading back
 * their attributes and pixels. The style tests start from one palette and one default style, so an
 * expected value can be traced to a colour or font given there. Two small helpers do the reading:
 * one samples a pixel of a drawn image, the other fetches the text attributes where a given word
 * begins. Equality between styles has its own test, because it goes by ids and orientation and not
 * by appearance.
 */
#include "libs/legal/Interface/TrackingConsentStyle.hpp"
#include "system/foundation/URL.hpp"
#include "system/ui/Control.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/TextView.hpp"
#include "system/ui/ViewController.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using sys::ui::Color;
using sys::ui::Font;
using Style = TrackingConsentStyle;

// Pure red comes first, as the primary colour, and the four greys all differ, so a colour that
// ends up in the wrong place can be told apart.
Style::Palette basePalette() {
    return Style::Palette(Color::sRGB(1, 0, 0, 1), Color::white(), Color::sRGB(0.9, 0.9, 0.9, 1),
                          Color::sRGB(0.6, 0.6, 0.6, 1), Color::sRGB(0.2, 0.2, 0.2, 1),
                          Color::sRGB(0.1, 0.1, 0.1, 1));
}

Style defaultStyle() {
    return Style(basePalette(), Style::Fonts(), Style::Images());
}

TEST(ConsentStyle, Defaults) {
    const Style::Fonts fonts;
    EXPECT_EQ(fonts.r13, Font::systemFont(13));
    EXPECT_EQ(fonts.r15, Font::systemFont(15));
    EXPECT_EQ(fonts.sb13, Font::systemFont(13, sys::ui::FontWeight::semibold));
    EXPECT_EQ(fonts.sb15, Font::systemFont(15, sys::ui::FontWeight::semibold));
    EXPECT_EQ(fonts.b32, Font::boldSystemFont(32));

    const Style::Palette palette = basePalette();
    // Colours that are not named fall back to a base colour: links and the toggle take the primary
    // one, the settings background the dirty white.
    EXPECT_EQ(palette.bannerCustomizeBackground, Color::clear());
    EXPECT_EQ(palette.url, palette.primary);
    EXPECT_EQ(palette.cellToggle, palette.primary);
    EXPECT_EQ(palette.settingsViewBackground, palette.dirtyWhite);
    Style::NamedColors named;
    // With an all-white palette, clear can come from nowhere but the override, so this shows that
    // a named colour beats its fallback.
    named.url = Color::clear();
    EXPECT_EQ(Style::Palette(Color::white(), Color::white(), Color::white(), Color::white(),
                             Color::white(), Color::white(), named)
                  .url,
              Color::clear());

    // The 22 ids are compared position by position, so a style added to one list needs its partner
    // at the same place in the other. The ids matter beyond naming, as style equality rests on
    // them.
    const Style style = defaultStyle();
    const std::vector<std::string> ids{
        style.cellTitle.id,         style.cellSubtitle.id,
        style.cellToggle.id,        style.cellExpandButton.id,
        style.subcellTitle.id,      style.subcellInfoButton.id,
        style.cellDescription.id,   style.bannerView.id,
        style.bannerTitle.id,       style.bannerClose.id,
        style.bannerHeader.id,      style.bannerContent.id,
        style.bannerAcceptAll.id,   style.bannerCustomize.id,
        style.settingsView.id,      style.settingsTopBar.id,
        style.settingsDivider.id,   style.settingsCancel.id,
        style.settingsTitle.id,     style.settingsConfirm.id,
        style.settingsAcceptAll.id, style.settingsDenyNonEssential.id};
    const std::vector<std::string> expected{
        "cellTitle_default",         "cellSubtitle_default",
        "cellToggle_default",        "cellExpandButton_default",
        "subcellTitle_default",      "subcellInfoButton_default",
        "cellDescription_default",   "bannerView_default",
        "bannerTitle_default",       "bannerClose_default",
        "bannerHeader_default",      "bannerContent_default",
        "bannerAcceptAll_default",   "bannerCustomize_default",
        "settingsView_default",      "settingsTopBar_default",
        "settingsDivider_default",   "settingsCancel_default",
        "settingsTitle_default",     "settingsConfirm_default",
        "settingsAcceptAll_default", "settingsDenyNonEssential_default"};
    EXPECT_EQ(ids, expected);
}

TEST(ConsentStyle, EqualityByIdsAndOrientation) {
    // Palette and font sizes all differ here, yet the styles are equal because no id has changed.
    // Code that compares styles will not notice a change of colours or fonts alone.
    const Style other(Style::Palette(Color::white(), Color::white(), Color::white(), Color::white(),
                                     Color::white(), Color::white()),
                      Style::Fonts(Font::systemFont(20)), Style::Images());
    EXPECT_EQ(defaultStyle(), other);
    Style::NamedStyles mine;
    // One changed id among the named styles is enough to make the whole style unequal.
    mine.cellTitle = UILabelStyle{"mine", {}};
    const Style renamed(basePalette(), Style::Fonts(), Style::Images(), mine);
    EXPECT_NE(defaultStyle(), renamed);
    const Style turned(basePalette(), Style::Fonts(), Style::Images(), {}, sys::ui::portraitMask);
    EXPECT_NE(defaultStyle(), turned);
    // The closures take no part in the comparison: one is set, the other empty, and the shared id
    // decides.
    EXPECT_EQ((UILabelStyle{"a", [](sys::ui::Label&, const std::string&) {}}),
              (UILabelStyle{"a", {}}));
    EXPECT_EQ(Style::Images().chevOpen, Style::Images().done);
}

// Setting an opacity adds to the style without replacing its base closure. The base still runs
// once with the flag it was given, and the opacities apply in call order, so for the highlighted
// state 0.5 is set first and 0.2 then overwrites it.
TEST(ConsentStyle, ImageOpacitiesStackInCallOrder) {
    std::vector<std::string> calls;
    ImageButtonStyle style{"button", [&calls](frittleelements::ImageButton&, bool flag) {
                               calls.push_back(flag ? "base true" : "base false");
                           }};
    style.setImageOpacity(0.5, sys::ui::highlightedState);
    style.setImageOpacity(0.2, sys::ui::highlightedState);
    const auto button = sys::ui::make<frittleelements::ImageButton>();
    style.style(*button, true);
    EXPECT_EQ(calls, std::vector<std::string>{"base true"});
    EXPECT_DOUBLE_EQ(button->opacities.at(sys::ui::highlightedState), 0.2);
}

// Channels in the order in which the image stores its bytes.
struct Pixel {
    std::uint8_t red, green, blue, alpha;
};

// Takes points, not pixels, and rounds down. At scale 2 a 13 point wide image has 26 pixels a row,
// so (6.5, 6) becomes column 13, row 12 and byte (12 * 26 + 13) * 4 = 1300. The point must lie
// inside the image, as nothing is clamped.
Pixel pixelAt(const sys::ui::Image& image, double x, double y) {
    const int column = static_cast<int>(x * image.scale());
    const int row = static_cast<int>(y * image.scale());
    const auto bytes = image.pixels();
    const std::size_t at = (static_cast<std::size_t>(row) * image.pixelWidth() + column) * 4;
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

TEST(ConsentStyle, GlyphPixels) {
    const Color red = Color::sRGB(1, 0, 0, 1);
    const sys::ui::Image down = chevronDownGlyph(red);
    const sys::ui::Image up = chevronUpGlyph(red);
    EXPECT_EQ(down.size(), (sys::ui::Size{13, 8}));
    // The tip of the V and its ends, nothing in the empty middle above the tip.
    for (const auto& [x, y] : {std::pair{6.5, 6.0}, std::pair{1.2, 1.9}, std::pair{11.8, 1.9}}) {
        // The threshold of 100 leaves room for partly covered pixels at the edge of a stroke,
        // whereas the empty spots below must be exactly 0.
        EXPECT_GT(pixelAt(down, x, y).alpha, 100) << x << "," << y;
        EXPECT_EQ(pixelAt(down, x, y).red, 255);
        // The up chevron is the down one flipped over its height of 8, so the tip at y 6 is looked
        // for at y 2 and the ends at y 1.9 move to 6.1.
        EXPECT_GT(pixelAt(up, x, 8 - y).alpha, 100) << "mirror " << x << "," << y;
    }
    EXPECT_EQ(pixelAt(down, 6.5, 1).alpha, 0);
    EXPECT_EQ(pixelAt(up, 6.5, 7).alpha, 0);

    const sys::ui::Image done = doneGlyph(Color::sRGB(0, 0, 1, 1));
    // This point lies on the tick: the blue disc alone has no red, so full red together with full
    // blue means the white mark was drawn over it.
    const Pixel check = pixelAt(done, 18.07, 24.6);
    EXPECT_EQ(check.red, 255);
    EXPECT_EQ(check.blue, 255);
    const Pixel disc = pixelAt(done, 27, 27);
    EXPECT_EQ(disc.red, 0);
    EXPECT_EQ(disc.blue, 255);
    // The corner lies outside the disc and must stay transparent.
    EXPECT_EQ(pixelAt(done, 2, 2).alpha, 0);

    // The dot (y 6 to 7.5) above the stem (y 10 to 13), with a gap between them.
    const sys::ui::Image info = infoGlyph(red);
    EXPECT_GT(pixelAt(info, 10, 6.75).alpha, 100);
    EXPECT_GT(pixelAt(info, 10, 11.5).alpha, 100);
    EXPECT_EQ(pixelAt(info, 10, 8.7).alpha, 0);
    EXPECT_GT(pixelAt(info, 10, 2.75).alpha, 100); // the ring
    // Beside the stem but inside the ring, which shows that the ring is not filled.
    EXPECT_EQ(pixelAt(info, 6, 10).alpha, 0);
}

// Reads the attributes at the first character of the first match. The text must occur in the view,
// since the result is dereferenced without a check.
sys::ui::TextAttributes attributesOf(const sys::ui::TextView& view, const std::string& text) {
    return *view.attributedText().attributesAt(view.text().find(text));
}

TEST(ConsentStyle, TextViewsLinkPolicyOnlyOverHttpsAndItaliciseTheBanner) {
    const Style style = defaultStyle();
    const std::string markup = "Read <i>this</i> and our <pp>notice</pp>.";
    struct Case {
        const char* name;
        StyleValues values;
        std::optional<std::string> link;
    };
    // Only the https address becomes a link. An http address, a key with an empty value and a
    // missing key all drop the link, but the words stay in the text and keep their bold font.
    const std::vector<Case> cases{
        {"https",
         {{"pp", sys::URL::fromString("https://example.com/pp")}},
         "https://example.com/pp"},
        {"http", {{"pp", sys::URL::fromString("http://example.com/pp")}}, std::nullopt},
        {"absent", {{"pp", std::optional<sys::URL>()}}, std::nullopt},
        {"missing", {}, std::nullopt},
    };
    for (const Case& item : cases) {
        const auto banner = sys::ui::make<sys::ui::TextView>();
        style.bannerContent.style(*banner, markup, item.values);
        EXPECT_EQ(banner->text(), "Read this and our notice.") << item.name;
        const auto policy = attributesOf(*banner, "notice");
        EXPECT_EQ(policy.link, item.link) << item.name;
        EXPECT_EQ(policy.font->weight(), sys::ui::FontWeight::bold) << item.name;
        EXPECT_TRUE(attributesOf(*banner, "this").font->isItalic()) << item.name;
    }
    // The same markup in a row's description leaves the <i> part upright, so the italics belong to
    // the banner's style and not to the markup parser alone.
    const auto description = sys::ui::make<sys::ui::TextView>();
    style.cellDescription.style(*description, markup, {});
    EXPECT_FALSE(attributesOf(*description, "this").font->isItalic());
    EXPECT_FALSE(description->isScrollEnabled());

    const auto broken = sys::ui::make<sys::ui::TextView>();
    // A tag that is never closed makes the text appear exactly as written, tag included, so a
    // faulty translation loses no words.
    style.bannerContent.style(*broken, "Read <pp>our notice", {});
    EXPECT_EQ(broken->text(), "Read <pp>our notice");
}

// A row's description stands its lines 23 points apart; the intro above the rows sets no line
// spacing, so its lines keep the font's own height.
TEST(ConsentStyle, RowDescriptionsStandTheirLines23ApartAndTheIntroKeepsItsFontsLines) {
    const Style style = defaultStyle();
    const Style::Fonts fonts;
    // Both styles draw with r15, so the spacing must be 23 minus that font's line height: a height
    // of 18 would need a spacing of 5. The tolerance covers floating-point rounding in the sum.
    for (const auto* rowStyle : {&style.cellSubtitle, &style.subcellTitle}) {
        const auto label = sys::ui::make<sys::ui::Label>();
        rowStyle->style(*label, "Needed for the app to work.");
        ASSERT_TRUE(label->attributedText()) << rowStyle->id;
        const auto attributes = label->attributedText()->attributesAt(0);
        ASSERT_TRUE(attributes && attributes->paragraphStyle) << rowStyle->id;
        const auto& paragraph = attributes->paragraphStyle;
        EXPECT_NEAR(paragraph->lineSpacing + fonts.r15.lineHeight(), 23, 1e-9) << rowStyle->id;
    }
    const auto intro = sys::ui::make<sys::ui::TextView>();
    style.cellDescription.style(*intro, "Choose which services may use your <pp>data</pp>.", {});
    // Plain and tagged words can carry different attributes, so both are checked; a missing
    // paragraph style counts as a spacing of 0.
    for (const std::string part : {"Choose", "data"}) {
        const auto paragraph = attributesOf(*intro, part).paragraphStyle;
        EXPECT_EQ(paragraph ? paragraph->lineSpacing : 0, 0) << part;
    }
}

TEST(ConsentStyle, ViewTreatments) {
    const Style style = defaultStyle();
    const auto toggle = sys::ui::make<sys::ui::Switch>();
    style.cellToggle.style(*toggle);
    EXPECT_EQ(toggle->layer()->cornerRadius(), 0);
    EXPECT_EQ(toggle->onTintColor(), basePalette().cellToggle);

    const auto cancel = sys::ui::make<sys::ui::Button>();
    // The radius is set beforehand to show that the cancel style leaves the layer's corners as it
    // finds them.
    cancel->layer()->setCornerRadius(3);
    style.settingsCancel.style(*cancel, "Cancel");
    EXPECT_EQ(cancel->layer()->cornerRadius(), 3);
    const auto deny = sys::ui::make<sys::ui::Button>();
    style.settingsDenyNonEssential.style(*deny, "Deny");
    EXPECT_EQ(deny->backgroundColor(), basePalette().white);
    EXPECT_EQ(deny->layer()->borderWidth(), 2);

    const auto expand = sys::ui::make<frittleelements::ImageButton>();
    // The same button is styled twice, so the first image has to be kept before the second call
    // replaces it.
    style.cellExpandButton.style(*expand, true);
    const auto open = expand->image();
    style.cellExpandButton.style(*expand, false);
    ASSERT_TRUE(open && expand->image());
    // The sizes are compared first because std::equal, given three iterators, reads as many bytes
    // from the second image as the first one has.
    EXPECT_NE(open->pixels().size() == expand->image()->pixels().size() &&
                  std::equal(open->pixels().begin(), open->pixels().end(),
                             expand->image()->pixels().begin()),
              true);

    const auto header = sys::ui::make<sys::ui::ImageView>();
    style.bannerHeader.style(*header);
    ASSERT_TRUE(header->image());
    EXPECT_EQ(header->image()->size(), (sys::ui::Size{370, 150}));
    // From the primary red at the top to white at the bottom.
    EXPECT_LT(pixelAt(*header->image(), 185, 1).green, 20);
    EXPECT_GT(pixelAt(*header->image(), 185, 149).green, 235);
}

} // namespace
} // namespace torvlegal
