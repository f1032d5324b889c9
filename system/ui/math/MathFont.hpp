// The math font: Latin Modern Math read through HarfBuzz's OpenType MATH support. Every measure
// is in ems (a fraction of the font size), so one font object serves every size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys::ui::math {

using GlyphId = std::uint32_t;

// The MATH table's constants that the typesetter uses, in ems; the percentages as fractions.
struct MathConstants {
    double scriptScale = 0.7;
    double scriptScriptScale = 0.5;
    double delimitedSubFormulaMinHeight = 0;
    double displayOperatorMinHeight = 0;
    double axisHeight = 0;
    double accentBaseHeight = 0;
    double subscriptShiftDown = 0;
    double subscriptTopMax = 0;
    double subscriptBaselineDropMin = 0;
    double superscriptShiftUp = 0;
    double superscriptShiftUpCramped = 0;
    double superscriptBottomMin = 0;
    double superscriptBaselineDropMax = 0;
    double subSuperscriptGapMin = 0;
    double superscriptBottomMaxWithSubscript = 0;
    double spaceAfterScript = 0;
    double upperLimitGapMin = 0;
    double upperLimitBaselineRiseMin = 0;
    double lowerLimitGapMin = 0;
    double lowerLimitBaselineDropMin = 0;
    double fractionNumeratorShiftUp = 0;
    double fractionNumeratorDisplayStyleShiftUp = 0;
    double fractionDenominatorShiftDown = 0;
    double fractionDenominatorDisplayStyleShiftDown = 0;
    double fractionNumeratorGapMin = 0;
    double fractionNumDisplayStyleGapMin = 0;
    double fractionRuleThickness = 0;
    double fractionDenominatorGapMin = 0;
    double fractionDenomDisplayStyleGapMin = 0;
    double stackTopShiftUp = 0;
    double stackTopDisplayStyleShiftUp = 0;
    double stackBottomShiftDown = 0;
    double stackBottomDisplayStyleShiftDown = 0;
    double stackGapMin = 0;
    double stackDisplayStyleGapMin = 0;
    double stretchStackGapAboveMin = 0;
    double stretchStackGapBelowMin = 0;
    double overbarVerticalGap = 0;
    double overbarRuleThickness = 0;
    double overbarExtraAscender = 0;
    double underbarVerticalGap = 0;
    double underbarRuleThickness = 0;
    double underbarExtraDescender = 0;
    double radicalVerticalGap = 0;
    double radicalDisplayStyleVerticalGap = 0;
    double radicalRuleThickness = 0;
    double radicalExtraAscender = 0;
    double radicalKernBeforeDegree = 0;
    double radicalKernAfterDegree = 0;
    double radicalDegreeBottomRaise = 0;
};

struct GlyphMetrics {
    double advance = 0;
    double ascent = 0;
    double descent = 0;
    double italicCorrection = 0;
    // Where an accent above attaches, from the glyph's origin (half the advance when the font
    // gives no place).
    double topAccentAttachment = 0;
};

// A bigger version of a glyph, with its size along the direction it grows in.
struct GlyphVariant {
    GlyphId glyph = 0;
    double advance = 0;
};

// A piece of a glyph assembly, listed from the bottom (vertical) or the left (horizontal).
struct GlyphPart {
    GlyphId glyph = 0;
    double startConnector = 0;
    double endConnector = 0;
    double fullAdvance = 0;
    bool extender = false;
};

// A corner of a glyph for the MATH table's cut-ins.
enum class KernCorner { topRight, topLeft, bottomRight, bottomLeft };

// A glyph of shaped text: its position from the pen and how far it moves the pen.
struct ShapedGlyph {
    GlyphId glyph = 0;
    double xOffset = 0;
    double yOffset = 0;
    double xAdvance = 0;
};

class MathFont {
public:
    // The process-wide Latin Modern Math, loaded on first use; nothing when the font is not
    // installed or has no MATH table.
    static const MathFont* shared();

    ~MathFont();
    MathFont(const MathFont&) = delete;
    MathFont& operator=(const MathFont&) = delete;

    const MathConstants& constants() const { return constants_; }
    std::optional<GlyphId> glyph(char32_t codepoint) const;
    GlyphMetrics metrics(GlyphId glyph) const;
    // The cut-in at a corner at a height above the baseline (both in ems).
    double kerning(GlyphId glyph, KernCorner corner, double height) const;
    // The glyph itself first, then its bigger versions.
    std::vector<GlyphVariant> variants(GlyphId glyph, bool vertical) const;
    std::vector<GlyphPart> assembly(GlyphId glyph, bool vertical) const;
    double minConnectorOverlap(bool vertical) const;
    // The UTF-8 text shaped with the font's kerning and ligatures.
    std::vector<ShapedGlyph> shape(std::string_view text) const;
    // The font file, for drawing its glyphs.
    const std::string& file() const { return file_; }

private:
    struct Handles;
    MathFont(std::unique_ptr<Handles> handles, std::string file);
    static std::unique_ptr<MathFont> load();

    std::unique_ptr<Handles> handles_;
    std::string file_;
    MathConstants constants_;
};

} // namespace sys::ui::math
