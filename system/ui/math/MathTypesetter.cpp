/*
 * Turns a math list into a tree of placed boxes, following TeX's rules with the measures of the
 * font. typeset hands the list to layoutList, which settles the atom classes, then moves a pen
 * from left to right and asks layoutAtom for each box; that lays out the nucleus and adds primes,
 * limits or scripts, whose lists go through layoutList again. Heights count upwards from the
 * baseline, and font constants are in ems, multiplied by sizeOf(style). The style travels by
 * value, so a change inside a nested list never reaches the one around it. A character the font
 * lacks ends the layout with MathTypesetError.
 */
#include "system/ui/math/MathTypesetter.hpp"

#include "system/ui/math/MathBoxes.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace sys::ui::math {

namespace {

// TeX's \bigopspacing5 (1 pt at 10 pt): the room an operator's limits keep above and below.
constexpr double bigOperatorClearance = 0.1;

// TeX's spacing between atom classes (The TeXbook, chapter 18), in mu (an 18th of an em):
// 3 thin, 4 medium, 5 thick; a negative entry is left out in the script styles.
constexpr std::array<std::array<int, 8>, 8> spacingTable = {{
    //  ord  op bin rel open close punct inner
    {{0, 3, -4, -5, 0, 0, 0, -3}},     // ord
    {{3, 3, 0, -5, 0, 0, 0, -3}},      // op
    {{-4, -4, 0, 0, -4, 0, 0, -4}},    // bin
    {{-5, -5, 0, 0, -5, 0, 0, -5}},    // rel
    {{0, 0, 0, 0, 0, 0, 0, 0}},        // open
    {{0, 3, -4, -5, 0, 0, 0, -3}},     // close
    {{-3, -3, 0, -3, -3, -3, -3, -3}}, // punct
    {{-3, 3, -4, -5, -3, 0, -3, -3}},  // inner
}};

double spaceBetween(AtomType left, AtomType right, StyleState style) {
    // The enumerators index the table directly, so AtomType has to keep the order of its rows:
    // ord, op, bin, rel, open, close, punct, inner. An ord before a rel reads -5, which is 5/18 em
    // in text style and nothing in a script; an ord before an op reads 3 and keeps its thin space
    // in both.
    const int entry = spacingTable[static_cast<int>(left)][static_cast<int>(right)];
    if (entry < 0 && style.isScript()) {
        return 0;
    }
    return std::abs(entry) / 18.0;
}

// True for the classes after which an operand is still awaited, so that a binary operator there
// has nothing on its left. After ord, close and inner an operand is complete.
bool startsOperand(AtomType previous) {
    return previous == AtomType::bin || previous == AtomType::op || previous == AtomType::rel ||
           previous == AtomType::open || previous == AtomType::punct;
}

// The classes after TeX's rules 5 and 6: a binary operator with no operand on one side is an
// ordinary symbol (the minus of -1, the plus of "= +").
std::vector<AtomType> effectiveTypes(const MathList& list) {
    std::vector<AtomType> types(list.size());
    // Signed, so that -1 can say that no atom has been seen yet.
    std::ptrdiff_t previous = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        types[i] = list[i].type;
        // Spaces and style changes keep a slot, so that indices match the list, but never become
        // the previous atom: in "= \, -1" the minus still meets the relation and turns ordinary.
        if (std::holds_alternative<Space>(list[i].nucleus) ||
            std::holds_alternative<StyleChange>(list[i].nucleus)) {
            continue;
        }
        // Reads the class as already revised: in "= - - b" the first minus has become ordinary by
        // now, which leaves the second one binary.
        if (types[i] == AtomType::bin && (previous < 0 || startsOperand(types[previous]))) {
            types[i] = AtomType::ord;
        }
        // A missing right operand shows only when the next atom is reached, so the entry before is
        // corrected afterwards: in "a + = b" the plus stays binary until the relation arrives.
        if ((types[i] == AtomType::rel || types[i] == AtomType::close ||
             types[i] == AtomType::punct) &&
            previous >= 0 && types[previous] == AtomType::bin) {
            types[previous] = AtomType::ord;
        }
        previous = static_cast<std::ptrdiff_t>(i);
    }
    // Nothing follows the last atom, so an operator at the end, as in "a +", has no right operand
    // either.
    if (previous >= 0 && types[previous] == AtomType::bin) {
        types[previous] = AtomType::ord;
    }
    return types;
}

// A Word without the prose flag gives null like any other nucleus, and is then spaced by its class
// alone.
const Word* proseOf(const MathAtom& atom) {
    const auto* word = std::get_if<Word>(&atom.nucleus);
    return word && word->prose ? word : nullptr;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool spacedByClass(AtomType type) {
    return type == AtomType::bin || type == AtomType::rel;
}

// Prose of \text that touches maths (or other prose) with no space of its own on that side is
// set apart by a word space, as "0\ \text{or}\ x" would be; punctuation and brackets keep
// to the word they follow or precede, and a binary operator or relation beside it has its own
// space ("\text{cost} + 1").
bool needsWordSpace(const MathAtom& left, AtomType leftType, const MathAtom& right,
                    AtomType rightType) {
    const Word* leftWord = proseOf(left);
    const Word* rightWord = proseOf(right);
    if (!leftWord && !rightWord) {
        return false;
    }
    // The class counts only on the side that is maths; the class of a prose atom itself is not
    // asked.
    if ((!leftWord && spacedByClass(leftType)) || (!rightWord && spacedByClass(rightType))) {
        return false;
    }
    // Empty prose has nothing to set apart, and the test for it must come first because front()
    // and back() may not be called on an empty string.
    if ((leftWord && (leftWord->text.empty() || isBlank(leftWord->text.back()))) ||
        (rightWord && (rightWord->text.empty() || isBlank(rightWord->text.front())))) {
        return false;
    }
    const auto* rightSymbol = std::get_if<Symbol>(&right.nucleus);
    // The full stop has to be known by its code point, since typedCharacter makes it an ordinary
    // symbol and the punct test would miss it.
    const bool fullStop = rightSymbol && rightSymbol->codepoint == '.';
    if (leftWord && (rightType == AtomType::punct || rightType == AtomType::close || fullStop)) {
        return false;
    }
    // Prose right after an opening bracket stays tight, as in "(\text{if}"; any other contact that
    // gets this far needs the space.
    return !(rightWord && leftType == AtomType::open);
}

// Script-script is the end of the ladder: scripts nested deeper stay at that level and shrink no
// further.
MathStyle smaller(MathStyle style) {
    switch (style) {
    case MathStyle::display:
    case MathStyle::text:
        return MathStyle::script;
    default:
        return MathStyle::scriptScript;
    }
}

} // namespace

StyleState StyleState::superscript() const {
    // A superscript inherits crampedness, while a subscript and a denominator always set it.
    // attachScripts acts on it by choosing the cramped superscript shift.
    return {smaller(level), cramped};
}
StyleState StyleState::subscript() const {
    return {smaller(level), true};
}

StyleState StyleState::numerator() const {
    // A display fraction steps to text before script, and since sizeOf gives both the same size,
    // its parts stay at full size; only from text style on do they shrink.
    const MathStyle next = level == MathStyle::display ? MathStyle::text
                           : level == MathStyle::text  ? MathStyle::script
                                                       : MathStyle::scriptScript;
    return {next, cramped};
}

StyleState StyleState::denominator() const {
    return {numerator().level, true};
}

// fontSize is the size of the display and text styles; the script styles are scaled down from it
// in sizeOf.
MathTypesetter::MathTypesetter(const MathFont& font, double fontSize)
    : font_(font)
    , constants_(font.constants())
    , fontSize_(fontSize) {}

MathBox MathTypesetter::typeset(const MathList& list, MathStyle style) const {
    return layoutList(list, StyleState{style, false});
}

double MathTypesetter::sizeOf(StyleState style) const {
    switch (style.level) {
    case MathStyle::script:
        return fontSize_ * constants_.scriptScale;
    case MathStyle::scriptScript:
        return fontSize_ * constants_.scriptScriptScale;
    default:
        return fontSize_;
    }
}

GlyphId MathTypesetter::glyphFor(char32_t codepoint) const {
    if (const auto glyph = font_.glyph(codepoint)) {
        return *glyph;
    }
    char name[16];
    // At least four hexadecimal digits and at most eight for a 32-bit value, so with "U+" and the
    // terminator eleven of the sixteen bytes are enough.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codepoint));
    throw MathTypesetError(std::string("The math font has no character ") + name);
}

MathBox MathTypesetter::layoutList(const MathList& list, StyleState style) const {
    // Done for the whole list before any box is placed, because an atom further on can still
    // change the class, and so the spacing, of the one before it.
    const std::vector<AtomType> types = effectiveTypes(list);
    std::vector<MathBox> children;
    children.reserve(list.size());
    double x = 0;
    std::ptrdiff_t previous = -1;
    bool spaced = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const MathAtom& atom = list[i];
        if (const auto* change = std::get_if<StyleChange>(&atom.nucleus)) {
            // Holds for the rest of this list and the groups inside it, and ends with the call.
            // Only the level is replaced; crampedness is kept.
            style.level = change->style;
            continue;
        }
        if (const auto* space = std::get_if<Space>(&atom.nucleus)) {
            // Adds to the space between the classes and does not replace it; only the automatic
            // word space is held back by it. A negative width moves the pen to the left.
            x += space->ems * sizeOf(style);
            spaced = true;
            continue;
        }
        if (previous >= 0) {
            // Measured in the style in force at the right-hand atom. For "a = b" in text style at
            // size 10, each side of the sign gets 5/18 of 10, about 2.78.
            x += spaceBetween(types[previous], types[i], style) * sizeOf(style);
            if (!spaced && needsWordSpace(list[previous], types[previous], atom, types[i])) {
                MathBox gap = wordSpace(style);
                gap.x = x;
                x += gap.width;
                children.push_back(std::move(gap));
            }
        }
        spaced = false;
        MathBox box = layoutAtom(atom, style);
        box.x = x;
        x += box.width;
        children.push_back(std::move(box));
        previous = static_cast<std::ptrdiff_t>(i);
    }
    MathBox box = enclose(std::move(children));
    // The width is where the pen stopped, so a space at the end of the list counts although it
    // leaves no box.
    box.width = x;
    return box;
}

MathBox MathTypesetter::layoutAtom(const MathAtom& atom, StyleState style) const {
    MathBox nucleus = layoutNucleus(atom, style);
    // Set before any script is attached, so the colour goes to the nucleus alone; the atoms in the
    // scripts bring their own.
    nucleus.color = atom.color;
    // Primes are taken out first because they are not set at script size. Only a leading prime
    // counts: in x^{2'} the whole superscript takes the ordinary path.
    if (atom.superscript && !atom.superscript->empty() && isPrime(atom.superscript->front())) {
        return attachPrimes(std::move(nucleus), atom, style);
    }
    if (!atom.superscript && !atom.subscript) {
        // TeX's rule 17: a character without scripts takes its italic correction, so that a
        // slanted letter clears what follows it (the V of PV, the f of f(x)).
        const auto* symbol = std::get_if<Symbol>(&atom.nucleus);
        // With scripts the width must stay uncorrected, since attachScripts places the subscript
        // from it and adds the slant for the superscript itself.
        if (nucleus.kind == MathBox::Kind::glyph && symbol && !symbol->largeOperator) {
            nucleus.width += nucleus.italicCorrection;
        }
        return nucleus;
    }
    // Explicit limits stack in any style and for any class, while automatic ones need both an
    // operator and the display style. So \sum stacks in a displayed formula and carries its
    // scripts at the side within a fraction there.
    const bool stacked = atom.limits == Limits::limits ||
                         (atom.type == AtomType::op && atom.limits == Limits::automatic &&
                          style.level == MathStyle::display);
    return stacked ? attachLimits(std::move(nucleus), atom, style)
                   : attachScripts(std::move(nucleus), atom, style);
}

MathBox MathTypesetter::layoutNucleus(const MathAtom& atom, StyleState style) const {
    // The branch is picked at compile time for each alternative of the nucleus. Nested lists come
    // back through layoutList, so this is where the recursion passes.
    return std::visit(
        [&](const auto& nucleus) -> MathBox {
            using Kind = std::decay_t<decltype(nucleus)>;
            if constexpr (std::is_same_v<Kind, Symbol>) {
                return layoutSymbol(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Word>) {
                return layoutWord(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Group>) {
                return layoutList(nucleus.list, style);
            } else if constexpr (std::is_same_v<Kind, Fraction>) {
                return layoutFraction(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Radical>) {
                return layoutRadical(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Delimited>) {
                return layoutDelimited(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, SizedDelimiter>) {
                MathBox box = layoutSizedDelimiter(nucleus, style);
                // The nucleus does not tell its side, so the role comes from the class of the
                // atom: \bigl opens, \bigr closes, and \big or \bigm get no role.
                box.role = atom.type == AtomType::open    ? BoxRole::leftDelimiter
                           : atom.type == AtomType::close ? BoxRole::rightDelimiter
                                                          : BoxRole::none;
                return box;
            } else if constexpr (std::is_same_v<Kind, ExtensibleArrow>) {
                return layoutArrow(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Phantom>) {
                return layoutPhantom(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Cancel>) {
                return layoutCancel(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Accent>) {
                return layoutAccent(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Bar>) {
                return layoutBar(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Brace>) {
                return layoutBrace(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Frame>) {
                return layoutFrame(nucleus, style);
            } else if constexpr (std::is_same_v<Kind, Table>) {
                return layoutTable(nucleus, style);
            } else {
                // Kinds without a branch above give an empty box. Space and StyleChange are among
                // them; layoutList has handled them before it asks for a box.
                return MathBox{};
            }
        },
        atom.nucleus);
}

MathBox MathTypesetter::layoutSymbol(const Symbol& symbol, StyleState style) const {
    const double size = sizeOf(style);
    const GlyphId glyph = glyphFor(symbol.codepoint);
    if (symbol.codepoint == 0x221A) {
        // A root sign with nothing under it stands on the baseline like any symbol.
        MathBox sign = glyphBox(font_, glyph, size);
        sign.y = sign.descent;
        return enclose({std::move(sign)});
    }
    if (!symbol.largeOperator) {
        return glyphBox(font_, glyph, size);
    }
    // A big operator takes its display variant in the display style and is centred on the axis.
    MathBox box = glyphBox(font_, glyph, size);
    if (style.level == MathStyle::display) {
        // Takes the first variant that reaches the minimum height, both measured in ems, so the
        // order in which the font lists them matters. If none is tall enough the base glyph stays.
        for (const auto& variant : font_.variants(glyph, true)) {
            if (variant.advance >= constants_.displayOperatorMinHeight) {
                box = glyphBox(font_, variant.glyph, size);
                break;
            }
        }
    }
    return centredOnAxis(std::move(box), size);
}

MathBox MathTypesetter::layoutWord(const Word& word, StyleState style) const {
    const double size = sizeOf(style);
    std::vector<MathBox> children;
    double pen = 0;
    for (const auto& shaped : font_.shape(word.text)) {
        // Glyph 0 is the font's missing-glyph shape. One such character refuses the whole word, so
        // no placeholder is ever drawn.
        if (shaped.glyph == 0) {
            throw MathTypesetError("The math font cannot show the text \"" + word.text + "\"");
        }
        MathBox box = glyphBox(font_, shaped.glyph, size);
        // Offsets shift this glyph alone; only the advance moves the pen, so a mark set back over
        // a letter does not disturb what follows.
        box.x = pen + shaped.xOffset * size;
        box.y = shaped.yOffset * size;
        pen += shaped.xAdvance * size;
        children.push_back(std::move(box));
    }
    MathBox box = enclose(std::move(children));
    // The advances decide the width, not the ink, so that a space at the end of the text is kept.
    box.width = pen;
    return box;
}

// The font's prime is drawn raised at the size of its base, so f' sets the primes beside the
// nucleus at its size and on its baseline; a superscript after them (f'^2) goes on the nucleus
// and its primes together, a subscript alone (f'_1) on the nucleus, under the primes.
MathBox MathTypesetter::attachPrimes(MathBox nucleus, const MathAtom& atom,
                                     StyleState style) const {
    // Splits the superscript after its leading primes: for f'^2 the prime goes into one list and
    // the 2 remains. layoutAtom has checked that at least one prime is there, so the first list is
    // never empty.
    const auto firstOther = std::find_if_not(atom.superscript->begin(), atom.superscript->end(),
                                             [](const MathAtom& a) { return isPrime(a); });
    MathBox primes = layoutList(MathList(atom.superscript->begin(), firstOther), style);
    primes.role = BoxRole::prime;
    // Primes clear the slant of a lone character just as a superscript does; this and the width
    // below must be read before the boxes are moved away.
    primes.x =
        nucleus.width + (nucleus.kind == MathBox::Kind::glyph ? nucleus.italicCorrection : 0);
    const double width = primes.x + primes.width;
    MathBox primed = enclose({std::move(nucleus), std::move(primes)});
    primed.width = width;
    MathAtom rest;
    rest.nucleus = Group{};
    rest.subscript = atom.subscript;
    if (firstOther == atom.superscript->end()) {
        if (!rest.subscript) {
            return primed;
        }
        // Relies on the nucleus being child 0 and the primes child 1, as given to enclose above.
        // The subscript is attached to the nucleus alone, so it slips under the primes and does
        // not start to their right.
        MathBox subscripted = attachScripts(std::move(primed.children[0]), rest, style);
        // The subscript may reach further than the primes or fall short of them, so the wider of
        // the two sets the advance.
        const double primedWidth = std::max(subscripted.width, width);
        MathBox both = enclose({std::move(subscripted), std::move(primed.children[1])});
        both.width = primedWidth;
        return both;
    }
    rest.superscript = MathList(firstOther, atom.superscript->end());
    return attachScripts(std::move(primed), rest, style);
}

MathBox MathTypesetter::wordSpace(StyleState style) const {
    MathBox gap;
    gap.role = BoxRole::wordSpace;
    const auto shaped = font_.shape(" ");
    gap.width = (shaped.empty() ? 1.0 / 3 : shaped.front().xAdvance) * sizeOf(style);
    return gap;
}

// TeX's rule 18 with the MATH table's shifts and gaps.
MathBox MathTypesetter::attachScripts(MathBox nucleus, const MathAtom& atom,
                                      StyleState style) const {
    const MathConstants& c = constants_;
    // The size of the base, not of the scripts: every shift and gap below is scaled by it, though
    // the scripts are laid out smaller.
    const double size = sizeOf(style);
    const bool isCharacter = nucleus.kind == MathBox::Kind::glyph;
    const auto* symbol = std::get_if<Symbol>(&atom.nucleus);
    const bool largeOperator = symbol && symbol->largeOperator;
    const double italic = nucleus.italicCorrection;

    std::optional<MathBox> superscript;
    std::optional<MathBox> subscript;
    if (atom.superscript) {
        superscript = layoutList(*atom.superscript, style.superscript());
        superscript->role = BoxRole::superscript;
    }
    if (atom.subscript) {
        subscript = layoutList(*atom.subscript, style.subscript());
        subscript->role = BoxRole::subscript;
    }

    // A box (not a lone character) carries its scripts from its own top and bottom.
    double shiftUp = isCharacter ? 0 : nucleus.ascent - c.superscriptBaselineDropMax * size;
    double shiftDown = isCharacter ? 0 : nucleus.descent + c.subscriptBaselineDropMin * size;
    if (superscript) {
        const double minimum = (style.cramped ? c.superscriptShiftUpCramped : c.superscriptShiftUp);
        // The last term keeps the bottom of a deep superscript at least superscriptBottomMin above
        // the baseline.
        shiftUp = std::max(
            {shiftUp, minimum * size, superscript->descent + c.superscriptBottomMin * size});
    }
    if (subscript) {
        shiftDown = std::max(shiftDown, c.subscriptShiftDown * size);
        // The limit on the subscript's top applies only when it stands alone; beside a superscript
        // the gap rule below keeps them apart.
        if (!superscript) {
            shiftDown = std::max(shiftDown, subscript->ascent - c.subscriptTopMax * size);
        }
    }
    if (superscript && subscript) {
        // Distance from the superscript's bottom to the subscript's top. With shiftUp 4, descent
        // 0.5, subscript ascent 5 and shiftDown 2 it is 3.5 - 3 = 0.5; for a minimum of 2 the
        // subscript drops by 1.5, to a shiftDown of 3.5.
        const double gap = (shiftUp - superscript->descent) - (subscript->ascent - shiftDown);
        const double gapMin = c.subSuperscriptGapMin * size;
        if (gap < gapMin) {
            shiftDown += gapMin - gap;
            const double lift =
                c.superscriptBottomMaxWithSubscript * size - (shiftUp - superscript->descent);
            // Both scripts rise by the same amount, so the gap just made is kept. Continuing the
            // example with a bottom limit of 4, the lift is 0.5: shiftUp becomes 4.5, shiftDown 3,
            // and the gap is still 2.
            if (lift > 0) {
                shiftUp += lift;
                shiftDown -= lift;
            }
        }
    }

    const double base = nucleus.width;
    std::vector<MathBox> children;
    children.push_back(std::move(nucleus));
    double width = base;
    if (superscript) {
        // A big operator's advance already covers its slant, which only tucks the subscript
        // in; a letter's superscript clears its slant.
        double x = base + (isCharacter ? italic : 0);
        // Kerning is looked up at the height of the superscript's bottom, in ems, and needs the
        // glyph of a lone character. The nucleus has been moved by now, so its glyph is read from
        // the first child.
        if (isCharacter) {
            x += font_.kerning(children[0].glyph, KernCorner::topRight,
                               (shiftUp - superscript->descent) / size) *
                 size;
        }
        superscript->x = x;
        superscript->y = shiftUp;
        width = std::max(width, x + superscript->width);
        children.push_back(std::move(*superscript));
    }
    if (subscript) {
        double x = base - (largeOperator ? italic : 0);
        // The same for the lower corner, at the height of the subscript's top above the baseline,
        // which is negative when it lies below.
        if (isCharacter) {
            x += font_.kerning(children[0].glyph, KernCorner::bottomRight,
                               (subscript->ascent - shiftDown) / size) *
                 size;
        }
        subscript->x = x;
        subscript->y = -shiftDown;
        width = std::max(width, x + subscript->width);
        children.push_back(std::move(*subscript));
    }
    MathBox box = enclose(std::move(children));
    // The font's space after scripts is added once, after the wider of the two.
    box.width = width + c.spaceAfterScript * size;
    return box;
}

// TeX's rule 13a: limits centred above and below the operator, shifted by half its slant.
MathBox MathTypesetter::attachLimits(MathBox nucleus, const MathAtom& atom,
                                     StyleState style) const {
    const MathConstants& c = constants_;
    const double size = sizeOf(style);
    const double italic = nucleus.italicCorrection;
    std::optional<MathBox> upper;
    std::optional<MathBox> lower;
    double width = nucleus.width;
    if (atom.superscript) {
        upper = layoutList(*atom.superscript, style.superscript());
        upper->role = BoxRole::upperLimit;
        width = std::max(width, upper->width);
    }
    if (atom.subscript) {
        lower = layoutList(*atom.subscript, style.subscript());
        lower->role = BoxRole::lowerLimit;
        width = std::max(width, lower->width);
    }
    std::vector<MathBox> children;
    // Extra room is for operators only; another atom with limits gets none, and a side without a
    // limit stays as it is.
    const double clearance = atom.type == AtomType::op ? bigOperatorClearance * size : 0;
    if (upper) {
        // With width 20, a limit 6 wide and a slant of 2, the upper one stands at 8 and the lower
        // at 6, one to each side of the centred 7.
        upper->x = (width - upper->width + italic) / 2;
        // Either the least rise of the baseline or the least gap plus the limit's descent,
        // whichever is more, so a deep limit is pushed further up.
        upper->y = nucleus.ascent + std::max(c.upperLimitBaselineRiseMin * size,
                                             c.upperLimitGapMin * size + upper->descent);
        children.push_back(std::move(*upper));
    }
    if (lower) {
        lower->x = (width - lower->width - italic) / 2;
        lower->y = -(nucleus.descent + std::max(c.lowerLimitBaselineDropMin * size,
                                                c.lowerLimitGapMin * size + lower->ascent));
        children.push_back(std::move(*lower));
    }
    // Moved into the list last, because the limits above still read its ascent and descent.
    nucleus.x = (width - nucleus.width) / 2;
    children.push_back(std::move(nucleus));
    MathBox box = enclose(std::move(children));
    box.width = width;
    // Added after enclose, as empty room beyond the outline of the children.
    box.ascent += atom.superscript ? clearance : 0;
    box.descent += atom.subscript ? clearance : 0;
    return box;
}

} // namespace sys::ui::math
