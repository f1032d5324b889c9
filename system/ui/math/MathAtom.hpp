// A parsed formula: TeX's math list, a sequence of atoms whose class (ordinary, operator,
// binary, relation, opening, closing, punctuation, inner) sets the spacing between them and
// whose nucleus says what is drawn.
#pragma once

#include "system/ui/geometry/Color.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sys::ui::math {

enum class AtomType { ord, op, bin, rel, open, close, punct, inner };

// TeX's four styles, biggest first.
enum class MathStyle { display, text, script, scriptScript };

// Where an operator's scripts go: above and below it or at its side; automatic stacks them in
// the display style for the operators that take limits. Any atom with `limits` stacks them
// (\stackrel, \overset, \underset).
enum class Limits { automatic, limits, noLimits };

enum class ColumnAlignment { left, center, right };

struct MathAtom;
using MathList = std::vector<MathAtom>;

// One character of the math font (already in its math alphabet: italic, upright, bold).
struct Symbol {
    char32_t codepoint = 0;
    // A big operator (sum, integral): a display-size variant in the display style, centred on
    // the axis.
    bool largeOperator = false;
};

// Upright text: a named operator (sin, lim) or the content of \text.
struct Word {
    std::string text;
    // Prose of \text (not a named operator): set apart from maths beside it by a word space.
    bool prose = false;
};

struct Group {
    MathList list;
};

struct Fraction {
    MathList numerator;
    MathList denominator;
    // The style \dfrac and \tfrac force on the fraction; \frac keeps the current one.
    std::optional<MathStyle> style;
    // No rule: the two parts stacked (\binom) by the font's stack gaps.
    bool rule = true;
    // Delimiters of the style's fixed size round the fraction (\binom's parentheses); 0 for none.
    char32_t left = 0;
    char32_t right = 0;
    // A continued fraction (\cfrac): a strut in the numerator, no room after the fraction.
    bool continued = false;
};

struct Radical {
    MathList radicand;
    std::optional<MathList> degree;
};

// \left … \right: the body between delimiters grown to its height; 0 is the empty "." one.
struct Delimited {
    char32_t left = 0;
    char32_t right = 0;
    MathList body;
};

struct Accent {
    char32_t accent = 0;
    MathList base;
    // Grown along the whole base (\overrightarrow) rather than the widest variant within it.
    bool stretchy = false;
};

// \overline and \underline.
struct Bar {
    bool over = true;
    MathList body;
};

// \overbrace and \underbrace: a brace stretched along the body; its scripts are limits.
struct Brace {
    bool over = true;
    MathList body;
};

// \big, \Bigl …: a delimiter of a fixed height, in ems; 0 is the empty "." one.
struct SizedDelimiter {
    char32_t delimiter = 0;
    double height = 0;
};

// \xrightarrow[below]{above}: an arrow grown under (and over) its labels.
struct ExtensibleArrow {
    char32_t arrow = 0;
    MathList above;
    std::optional<MathList> below;
};

// \phantom: the body's room, with nothing drawn.
struct Phantom {
    MathList body;
};

// \cancel: the body struck through from its lower left to its upper right corner.
struct Cancel {
    MathList body;
};

// \boxed: the body in the display style inside a ruled frame.
struct Frame {
    MathList body;
};

// The style of a table's cells: the text style (matrices, arrays, cases), the display style
// (aligned, dcases, the rows of a formula) or the style the table stands in (\substack).
enum class CellStyle { text, display, surrounding };

// matrix, cases, aligned, array, \substack and the rows of a formula with \\ and &.
struct Table {
    std::vector<std::vector<MathList>> rows;
    // Per column; the last one repeats for extra columns. Empty: the environment's own pattern.
    std::vector<ColumnAlignment> columns;
    // Columns after which a vertical rule is drawn (0: before the first).
    std::vector<std::size_t> verticalRules;
    // Rows above which a horizontal rule is drawn (rows.size(): below the last).
    std::vector<std::size_t> horizontalRules;
    // Pairs of columns right then left aligned with no gap inside a pair (aligned).
    bool alignedPairs = false;
    CellStyle cellStyle = CellStyle::text;
    // \jot between rows (aligned, gathered, the rows of a formula).
    bool jotBetweenRows = false;
    // Column room before the first column and after the last (array's \arraycolsep).
    bool outerColumnSpace = false;
    // The space between columns, in ems of the current size.
    double columnGap = 1;
    // The rows' struts (and so their least distance) grow by this factor (\arraystretch).
    double rowStretch = 1;
    // The delimiters reach the table's full height (cases) rather than TeX's shortfall.
    bool fullHeightDelimiters = false;
    char32_t left = 0;
    char32_t right = 0;
};

// Explicit space, in ems of the current style's size.
struct Space {
    double ems = 0;
};

struct StyleChange {
    MathStyle style = MathStyle::display;
};

using Nucleus =
    std::variant<Symbol, Word, Group, Fraction, Radical, Delimited, SizedDelimiter, Accent, Bar,
                 Brace, ExtensibleArrow, Phantom, Cancel, Frame, Table, Space, StyleChange>;

struct MathAtom {
    AtomType type = AtomType::ord;
    Nucleus nucleus;
    std::optional<MathList> superscript;
    std::optional<MathList> subscript;
    Limits limits = Limits::automatic;
    // \color and \textcolor: the colour the nucleus is drawn in (scripts have their own).
    std::optional<Color> color;
};

// The prime of f' (U+2032), written ' or \prime.
inline bool isPrime(const MathAtom& atom) {
    const auto* symbol = std::get_if<Symbol>(&atom.nucleus);
    return symbol && symbol->codepoint == 0x2032;
}

} // namespace sys::ui::math
