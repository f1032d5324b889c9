/*
 * Checks text measuring, line breaking, font lookup, link hits and shrinking against widths worked
 * out from the metrics of one font. Expected sizes are sums of the digit, space and line constants
 * below, which is why the sample texts are mostly digits. The tests share one engine and pass it
 * the text, the font and the limits with each call. The last test counts the lines of very long
 * words and compares the time taken at two lengths.
 */
#include "system/testing/GrowthCheck.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"

#include <gtest/gtest.h>

namespace sys::ui {
namespace {

// DejaVu Sans (installed by the install script): ascent 1901 and descent 483 of 2048 units per
// em, digits 1303 units wide, the space 651.
constexpr double digit = 20 * 1303.0 / 2048;
constexpr double space = 20 * 651.0 / 2048;
constexpr double line = 20 * (1901.0 + 483) / 2048;

const Font dejaVu("DejaVu Sans", 20);

TEST(PangoTextEngineTests, MeasuresAndWrapsWithTheInstalledFont) {
    const PangoTextEngine& engine = *PangoTextEngine::shared();
    EXPECT_NEAR(engine.lineHeight(dejaVu), line, 1);
    EXPECT_NEAR(engine.ascender(dejaVu), 20 * 1901.0 / 2048, 1);
    // The descender is measured downwards from the baseline, so it is negative: about -4.72.
    EXPECT_NEAR(engine.descender(dejaVu), -20 * 483.0 / 2048, 0.1);
    EXPECT_NEAR(engine.leading(dejaVu), 0, 0.5);

    // A width of 0 sets no limit and 0 lines no cap. The 2 points added to a width keep rounded
    // glyph advances from breaking a line early. A space at a break is not counted: with room for
    // 4 digits, about 52.9 points, the space after them does not fit, yet the width stays 4
    // digits. Empty text measures 0 × 0, not one line high.
    const struct {
        std::string text;
        double maxWidth;
        int maximumLines;
        Size size;
    } cases[] = {
        {"0000", 0, 0, {4 * digit, line}},
        {"0000 0000 0000", 0, 0, {12 * digit + 2 * space, line}},
        {"0000 0000 0000", 8 * digit + space + 2, 0, {8 * digit + space, 2 * line}},
        {"0000 0000 0000", 4 * digit + 2, 0, {4 * digit, 3 * line}},
        {"0000 0000 0000", 4 * digit + 2, 2, {4 * digit, 2 * line}},
        // A word longer than the line breaks between characters.
        {"0000000000", 4 * digit + 2, 0, {4 * digit, 3 * line}},
        {"00\n00", 0, 0, {2 * digit, 2 * line}},
        {"", 0, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        const Size size =
            engine.measure(AttributedString(c.text), dejaVu, c.maxWidth, c.maximumLines);
        EXPECT_NEAR(size.width, c.size.width, 1) << c.text << " in " << c.maxWidth;
        EXPECT_NEAR(size.height, c.size.height, 1) << c.text << " in " << c.maxWidth;
    }
}

TEST(PangoTextEngineTests, LinesTruncationAndParagraphStyles) {
    const PangoTextEngine& engine = *PangoTextEngine::shared();
    const AttributedString words("0000 0000 0000");
    const double narrow = 4 * digit + 2;

    const TextLayout wrapped = engine.layout(words, dejaVu, {narrow, 0, {}});
    ASSERT_EQ(wrapped.lines.size(), 3u);
    // Locations count bytes from the start of the text: the first line takes "0000 ", five bytes.
    EXPECT_EQ(wrapped.lines[1].location, 5u);
    EXPECT_NEAR(wrapped.lines[1].frame.minY(), line, 1);
    // The baseline is measured from the top of the whole layout: 23.28 for the first line plus an
    // ascent of 18.56.
    EXPECT_NEAR(wrapped.lines[1].baseline, line + 20 * 1901.0 / 2048, 1);
    EXPECT_FALSE(wrapped.truncated);

    // With one line allowed, three words are too many in all four modes, so clipping has to report
    // truncation just as the modes with an ellipsis do.
    for (const LineBreakMode mode :
         {LineBreakMode::byTruncatingTail, LineBreakMode::byTruncatingHead,
          LineBreakMode::byTruncatingMiddle, LineBreakMode::byClipping}) {
        const TextLayout one = engine.layout(words, dejaVu, {narrow, 1, mode});
        EXPECT_EQ(one.lines.size(), 1u);
        EXPECT_TRUE(one.truncated);
        EXPECT_LE(one.size.width, narrow);
        EXPECT_NEAR(one.size.height, line, 1);
    }
    // A cap of one line does not count as truncation when the text fits in it.
    EXPECT_EQ(engine.layout(AttributedString("00"), dejaVu, {narrow, 1, {}}).truncated, false);

    ParagraphStyle style;
    style.alignment = TextAlignment::right;
    style.lineSpacing = 4;
    style.paragraphSpacing = 10;
    TextAttributes styledAttributes;
    styledAttributes.paragraphStyle = style;
    const AttributedString styled("00\n00 00", styledAttributes);
    // The second paragraph needs 4 digits and a space, about 57 points, and has 40, so it wraps
    // and the layout has three lines.
    const TextLayout spaced = engine.layout(styled, dejaVu, {3 * digit + 2, 0, {}});
    ASSERT_EQ(spaced.lines.size(), 3u);
    // The first gap lies between paragraphs and gets both spacings, 4 + 10; the second lies inside
    // a paragraph and adds only 4 more.
    EXPECT_NEAR(spaced.lines[1].frame.minY(), line + 4 + 10, 1);
    EXPECT_NEAR(spaced.lines[2].frame.minY(), 2 * line + 8 + 10, 1);
    // Right-aligned, two digits in a width of 3 digits + 2 leave one digit + 2 on the left.
    EXPECT_NEAR(spaced.lines[0].frame.minX(), digit + 2, 1);

    // Kern widens the space between characters.
    TextAttributes kernedAttributes;
    kernedAttributes.kern = 3;
    const Size kerned = engine.measure(AttributedString("0000", kernedAttributes), dejaVu, 0, 0);
    // Four digits have three gaps, so the kern adds 9 points; none is counted after the last
    // digit.
    EXPECT_NEAR(kerned.width, 4 * digit + 3 * 3, 1);
}

TEST(PangoTextEngineTests, FontNamesMapToInstalledFamiliesAndFallBack) {
    const PangoTextEngine& engine = *PangoTextEngine::shared();
    EXPECT_EQ(engine.resolvedFamily(Font::systemFont(12)), "DejaVu Sans");
    EXPECT_EQ(engine.resolvedFamily(Font("DejaVu Serif", 12)), "DejaVu Serif");
    EXPECT_EQ(engine.resolvedFamily(Font("Menlo-Regular", 12)), "DejaVu Sans Mono");
    EXPECT_EQ(engine.resolvedFamily(Font("NoSuchBrand-Heavy", 12)), "DejaVu Sans");
    const Size fallback = engine.measure(AttributedString("0000"), Font("NoSuchBrand", 20), 0, 0);
    EXPECT_NEAR(fallback.width, 4 * digit, 1);
    // A face name's weight is drawn: bold digits are wider.
    EXPECT_GT(engine.measure(AttributedString("0000"), Font("DejaVuSans-Bold", 20), 0, 0).width,
              4 * digit + 2);
}

TEST(PangoTextEngineTests, LinksAndShrinkToFit) {
    const PangoTextEngine& engine = *PangoTextEngine::shared();
    AttributedString text("see 0000 here");
    // Four bytes from offset 4: the digits, without the spaces around them.
    text.modifyAttributes(4, 4, [](TextAttributes& a) { a.link = "https://example.com"; });
    const double linkX = 4 * digit; // inside the link, past "see "
    EXPECT_EQ(engine.linkAt(text, dejaVu, {}, Point{linkX + digit, line / 2}),
              std::optional<std::string>("https://example.com"));
    EXPECT_EQ(engine.linkAt(text, dejaVu, {}, Point{digit, line / 2}), std::nullopt);
    EXPECT_EQ(engine.linkAt(text, dejaVu, {}, Point{digit, 3 * line}), std::nullopt);

    const AttributedString digits("0000000000");
    // Ten digits fit in 1000 points unscaled, and half their width needs half the size. A single
    // digit's width would need 0.1, so the minimum of 0.3 is returned.
    EXPECT_EQ(engine.fittingScale(digits, dejaVu, 1000, 0.5), 1);
    EXPECT_NEAR(engine.fittingScale(digits, dejaVu, 5 * digit, 0.3), 0.5, 0.02);
    EXPECT_EQ(engine.fittingScale(digits, dejaVu, digit, 0.3), 0.3);
}

// A word thousands of characters long, with no place to break but between characters, is laid
// out in time linear in its length, and in the lines its characters fill: a reply may hold one.
TEST(PangoTextEngineTests, ALongWordWrapsInLinearTime) {
    const PangoTextEngine& engine = *PangoTextEngine::shared();
    const double tenDigits = 10 * digit + 2;
    // Ten digits fill a line. In the second case 299 lines take 2990 digits, and the last 5 share
    // a line with " 0000". In the third the long word starts on a new line after "0000 ", so its
    // 300 lines make 301.
    const struct {
        std::string text;
        std::size_t lines;
    } cases[] = {
        {std::string(3000, '0'), 300},
        {std::string(2995, '0') + " 0000", 300},
        {"0000 " + std::string(2995, '0'), 301},
    };
    for (const auto& c : cases) {
        const TextLayout layout =
            engine.layout(AttributedString(c.text), dejaVu, {tenDigits, 0, {}});
        EXPECT_EQ(layout.lines.size(), c.lines) << c.text.substr(0, 20);
        EXPECT_NEAR(layout.size.width, 10 * digit, 1) << c.text.substr(0, 20);
        // The tolerance is one point per line, because rounding of the line height adds up over
        // hundreds of lines.
        EXPECT_NEAR(layout.size.height, static_cast<double>(c.lines) * line, c.lines)
            << c.text.substr(0, 20);
    }

    // Accented digits, each one character of two code points: no line parts one from its accent.
    std::string accented;
    for (int i = 0; i < 1000; ++i) {
        accented += "0\u0301";
    }
    const TextLayout layout = engine.layout(AttributedString(accented), dejaVu, {tenDigits, 0, {}});
    // At most ten of the 1000 characters fit on a line, so there are at least 100 lines.
    EXPECT_GT(layout.lines.size(), 99u);
    for (const TextLine& wrapped : layout.lines) {
        // A character here is three bytes, the digit and two for the accent, so a line that parted
        // them would start at a byte other than '0'.
        EXPECT_EQ(accented[wrapped.location], '0') << "a line starts at byte " << wrapped.location;
    }

    // The first function builds the word and the second only measures it. Work that grew with the
    // square of the length would push the ratio well above that of linear growth.
    const auto growth = sys::testing::measureGrowthOn(
        4096, [](std::size_t n) { return AttributedString(std::string(n, 'w')); },
        [&](const AttributedString& word) { engine.measure(word, dejaVu, 300, 0); }, 3);
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound)
        << growth.smallSeconds << " s against " << growth.largeSeconds << " s";
}

} // namespace
} // namespace sys::ui
