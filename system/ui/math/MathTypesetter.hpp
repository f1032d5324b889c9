// Turns a math list into boxes by TeX's rules for math (The TeXbook, appendix G) with the
// measures of the font's MATH table: the spacing table between atom classes, scripts and
// limits, fractions, radicals, stretchy delimiters, accents, bars and tables, in the display,
// text, script and script-script styles.
#pragma once

#include "system/ui/math/MathAtom.hpp"
#include "system/ui/math/MathBox.hpp"

#include <stdexcept>

namespace sys::ui::math {

// A formula that reads but cannot be drawn: the font lacks one of its characters.
class MathTypesetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A style with TeX's cramped flag (superscripts sit lower in cramped styles).
struct StyleState {
    MathStyle level = MathStyle::display;
    bool cramped = false;

    StyleState superscript() const;
    StyleState subscript() const;
    StyleState numerator() const;
    StyleState denominator() const;
    StyleState crampedStyle() const { return {level, true}; }
    bool isScript() const { return level == MathStyle::script || level == MathStyle::scriptScript; }
};

class MathTypesetter {
public:
    // Typesets at `fontSize` points for the text and display styles.
    MathTypesetter(const MathFont& font, double fontSize);

    // Throws MathTypesetError.
    MathBox typeset(const MathList& list, MathStyle style) const;

private:
    double sizeOf(StyleState style) const;
    GlyphId glyphFor(char32_t codepoint) const;

    MathBox layoutList(const MathList& list, StyleState style) const;
    MathBox layoutAtom(const MathAtom& atom, StyleState style) const;
    MathBox layoutNucleus(const MathAtom& atom, StyleState style) const;
    MathBox layoutSymbol(const Symbol& symbol, StyleState style) const;
    MathBox layoutWord(const Word& word, StyleState style) const;
    MathBox wordSpace(StyleState style) const;
    MathBox attachScripts(MathBox nucleus, const MathAtom& atom, StyleState style) const;
    MathBox attachPrimes(MathBox nucleus, const MathAtom& atom, StyleState style) const;
    MathBox attachLimits(MathBox nucleus, const MathAtom& atom, StyleState style) const;

    MathBox layoutFraction(const Fraction& fraction, StyleState style) const;
    MathBox layoutRadical(const Radical& radical, StyleState style) const;
    MathBox layoutDelimited(const Delimited& delimited, StyleState style) const;
    // `fullHeight`: the delimiters reach the body's whole height from the axis.
    MathBox fence(MathBox body, char32_t left, char32_t right, StyleState style,
                  bool fullHeight = false) const;
    MathBox delimiterBox(char32_t delimiter, double height, StyleState style) const;
    MathBox layoutSizedDelimiter(const SizedDelimiter& sized, StyleState style) const;
    // The glyph shifted so that its middle is on the math axis, in a box that keeps its slant.
    MathBox centredOnAxis(MathBox glyph, double size) const;
    MathBox layoutAccent(const Accent& accent, StyleState style) const;
    MathBox layoutBar(const Bar& bar, StyleState style) const;
    MathBox layoutBrace(const Brace& brace, StyleState style) const;
    MathBox layoutArrow(const ExtensibleArrow& arrow, StyleState style) const;
    MathBox layoutPhantom(const Phantom& phantom, StyleState style) const;
    MathBox layoutCancel(const Cancel& cancel, StyleState style) const;
    MathBox stretchedAlong(MathBox body, char32_t character, bool over, StyleState style,
                           BoxRole role, double minimumLength) const;
    MathBox stack(MathBox top, MathBox bottom, StyleState style, double leftPadding,
                  double rightPadding) const;
    // A generalised fraction's delimiters round it, of TeX's fixed size for the style.
    MathBox fractionDelimiters(MathBox fraction, const Fraction& delimiters,
                               StyleState style) const;
    MathBox layoutFrame(const Frame& frame, StyleState style) const;
    MathBox layoutTable(const Table& table, StyleState style) const;

    const MathFont& font_;
    const MathConstants& constants_;
    double fontSize_;
};

} // namespace sys::ui::math
