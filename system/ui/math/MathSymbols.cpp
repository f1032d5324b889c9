/*
 * Answers queries about command names and typed characters: which code point is drawn, which atom
 * class it has, where scripts go, how wide a space is and how tall a delimiter. The tables are
 * constant function-local statics, ready by the first call that needs them, so no order of calls
 * has to be kept. Names come without their backslash. A miss is an empty optional, not an
 * exception, so that a caller can try one table after another; alphanumeric instead returns the
 * character unchanged. symbols() also feeds typedCharacter, so a new command there can change how
 * a typed character is classed.
 */
#include "system/ui/math/MathSymbols.hpp"

#include <string>
#include <unordered_map>

namespace sys::ui::math {

namespace {

using Table = std::unordered_map<std::string_view, SymbolEntry>;

// The value is copied out, so a caller holds no reference into the map, and a missing key is a
// normal result that leaves the map as it was.
template <class Map>
std::optional<typename Map::mapped_type> lookUp(const Map& map, const typename Map::key_type& key) {
    const auto found = map.find(key);
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Lower-case Greek in math italic: the block follows the order of U+03B1…U+03C9.
char32_t italicGreek(char32_t letter) {
    // Final sigma sits between rho and sigma in both ranges, so one subtraction serves: π is
    // 0x03C0 - 0x03B1 = 0x0F, giving 0x1D70B. Past omega the math block goes on with variant forms
    // in another order, which is why \epsilon, \phi, \varrho and the like are written out as
    // numbers in the table.
    return 0x1D6FC + (letter - 0x03B1);
}

// Leaves limits at automatic, which the typesetter stacks only for the class op, so scripts of an
// ordinary symbol stay beside it.
SymbolEntry ord(char32_t codepoint) {
    return {codepoint, AtomType::ord};
}
SymbolEntry bin(char32_t codepoint) {
    return {codepoint, AtomType::bin};
}
SymbolEntry rel(char32_t codepoint) {
    return {codepoint, AtomType::rel};
}
// The true marks a large operator: in display style the typesetter looks for a taller variant of
// the glyph, and it centres the sign on the axis in any style.
SymbolEntry large(char32_t codepoint, Limits limits = Limits::automatic) {
    return {codepoint, AtomType::op, true, limits};
}

const Table& symbols() {
    // The keys are views of string literals, which outlive the map; a key made from a temporary
    // string would dangle. Several names may share a code point, as \le and \leq do, but a name
    // repeated in the list would keep only one of its entries.
    static const Table table = {
        // Greek: lower case in italic, upper case upright as in TeX.
        {"alpha", ord(italicGreek(0x03B1))},
        {"beta", ord(italicGreek(0x03B2))},
        {"gamma", ord(italicGreek(0x03B3))},
        {"delta", ord(italicGreek(0x03B4))},
        {"epsilon", ord(0x1D716)},
        {"varepsilon", ord(italicGreek(0x03B5))},
        {"zeta", ord(italicGreek(0x03B6))},
        {"eta", ord(italicGreek(0x03B7))},
        {"theta", ord(italicGreek(0x03B8))},
        {"vartheta", ord(0x1D717)},
        {"iota", ord(italicGreek(0x03B9))},
        {"kappa", ord(italicGreek(0x03BA))},
        {"lambda", ord(italicGreek(0x03BB))},
        {"mu", ord(italicGreek(0x03BC))},
        {"nu", ord(italicGreek(0x03BD))},
        {"xi", ord(italicGreek(0x03BE))},
        {"omicron", ord(italicGreek(0x03BF))},
        {"pi", ord(italicGreek(0x03C0))},
        {"varpi", ord(0x1D71B)},
        {"rho", ord(italicGreek(0x03C1))},
        {"varrho", ord(0x1D71A)},
        {"sigma", ord(italicGreek(0x03C3))},
        {"varsigma", ord(italicGreek(0x03C2))},
        {"tau", ord(italicGreek(0x03C4))},
        {"upsilon", ord(italicGreek(0x03C5))},
        {"phi", ord(0x1D719)},
        {"varphi", ord(italicGreek(0x03C6))},
        {"chi", ord(italicGreek(0x03C7))},
        {"psi", ord(italicGreek(0x03C8))},
        {"omega", ord(italicGreek(0x03C9))},
        {"Gamma", ord(0x0393)},
        {"Delta", ord(0x0394)},
        {"Theta", ord(0x0398)},
        {"Lambda", ord(0x039B)},
        {"Xi", ord(0x039E)},
        {"Pi", ord(0x03A0)},
        {"Sigma", ord(0x03A3)},
        {"Upsilon", ord(0x03A5)},
        {"Phi", ord(0x03A6)},
        {"Psi", ord(0x03A8)},
        {"Omega", ord(0x03A9)},
        // Ordinary symbols.
        {"infty", ord(0x221E)},
        {"partial", ord(0x1D715)},
        {"prime", ord(0x2032)},
        {"nabla", ord(0x2207)},
        {"forall", ord(0x2200)},
        {"exists", ord(0x2203)},
        {"nexists", ord(0x2204)},
        {"emptyset", ord(0x2205)},
        {"varnothing", ord(0x2205)},
        {"angle", ord(0x2220)},
        {"triangle", ord(0x25B3)},
        {"ell", ord(0x2113)},
        {"hbar", ord(0x210F)},
        {"Re", ord(0x211C)},
        {"Im", ord(0x2111)},
        {"aleph", ord(0x2135)},
        {"neg", ord(0x00AC)},
        {"lnot", ord(0x00AC)},
        {"top", ord(0x22A4)},
        {"bot", ord(0x22A5)},
        {"degree", ord(0x00B0)},
        {"vdots", ord(0x22EE)},
        {"ddots", ord(0x22F1)},
        {"backslash", ord(0x005C)},
        {"vert", ord(0x007C)},
        {"Vert", ord(0x2016)},
        {"|", ord(0x2016)},
        {"%", ord('%')},
        {"$", ord('$')},
        {"#", ord('#')},
        {"&", ord('&')},
        {"_", ord('_')},
        {"{", {'{', AtomType::open}},
        {"}", {'}', AtomType::close}},
        {"lbrace", {'{', AtomType::open}},
        {"rbrace", {'}', AtomType::close}},
        {"langle", {0x27E8, AtomType::open}},
        {"rangle", {0x27E9, AtomType::close}},
        {"lfloor", {0x230A, AtomType::open}},
        {"rfloor", {0x230B, AtomType::close}},
        {"lceil", {0x2308, AtomType::open}},
        {"rceil", {0x2309, AtomType::close}},
        {"colon", {':', AtomType::punct}},
        {"ldotp", {'.', AtomType::punct}},
        {"cdotp", {0x22C5, AtomType::punct}},
        // Binary operators.
        {"pm", bin(0x00B1)},
        {"mp", bin(0x2213)},
        {"times", bin(0x00D7)},
        {"div", bin(0x00F7)},
        {"cdot", bin(0x22C5)},
        {"ast", bin(0x2217)},
        {"star", bin(0x22C6)},
        {"circ", bin(0x2218)},
        {"bullet", bin(0x2219)},
        {"cap", bin(0x2229)},
        {"cup", bin(0x222A)},
        {"wedge", bin(0x2227)},
        {"land", bin(0x2227)},
        {"vee", bin(0x2228)},
        {"lor", bin(0x2228)},
        {"setminus", bin(0x2216)},
        {"oplus", bin(0x2295)},
        {"ominus", bin(0x2296)},
        {"otimes", bin(0x2297)},
        {"odot", bin(0x2299)},
        // Relations.
        {"le", rel(0x2264)},
        {"leq", rel(0x2264)},
        {"ge", rel(0x2265)},
        {"geq", rel(0x2265)},
        {"ne", rel(0x2260)},
        {"neq", rel(0x2260)},
        {"approx", rel(0x2248)},
        {"equiv", rel(0x2261)},
        {"sim", rel(0x223C)},
        {"simeq", rel(0x2243)},
        {"cong", rel(0x2245)},
        {"propto", rel(0x221D)},
        {"in", rel(0x2208)},
        {"notin", rel(0x2209)},
        {"ni", rel(0x220B)},
        {"subset", rel(0x2282)},
        {"subseteq", rel(0x2286)},
        {"supset", rel(0x2283)},
        {"supseteq", rel(0x2287)},
        {"to", rel(0x2192)},
        {"rightarrow", rel(0x2192)},
        {"leftarrow", rel(0x2190)},
        {"gets", rel(0x2190)},
        {"Rightarrow", rel(0x21D2)},
        {"Leftarrow", rel(0x21D0)},
        {"leftrightarrow", rel(0x2194)},
        {"Leftrightarrow", rel(0x21D4)},
        {"longrightarrow", rel(0x27F6)},
        {"longleftarrow", rel(0x27F5)},
        {"Longrightarrow", rel(0x27F9)},
        {"implies", rel(0x27F9)},
        {"iff", rel(0x27FA)},
        {"mapsto", rel(0x21A6)},
        {"ll", rel(0x226A)},
        {"gg", rel(0x226B)},
        {"perp", rel(0x27C2)},
        {"parallel", rel(0x2225)},
        {"mid", rel(0x2223)},
        {"frown", rel(0x2322)},
        {"smile", rel(0x2323)},
        {"uparrow", rel(0x2191)},
        {"downarrow", rel(0x2193)},
        // Big operators; integrals keep their scripts at the side.
        {"sum", large(0x2211)},
        {"prod", large(0x220F)},
        {"coprod", large(0x2210)},
        {"bigcup", large(0x22C3)},
        {"bigcap", large(0x22C2)},
        {"bigoplus", large(0x2A01)},
        {"bigotimes", large(0x2A02)},
        {"int", large(0x222B, Limits::noLimits)},
        {"iint", large(0x222C, Limits::noLimits)},
        {"iiint", large(0x222D, Limits::noLimits)},
        {"oint", large(0x222E, Limits::noLimits)},
    };
    return table;
}

} // namespace

std::optional<SymbolEntry> symbolCommand(std::string_view name) {
    // Case matters: "sigma" gives the italic U+1D70E, "Sigma" the upright U+03A3. A miss does not
    // make a command unknown, since operators, accents, spaces and sized delimiters have tables of
    // their own.
    return lookUp(symbols(), name);
}

std::optional<SymbolEntry> typedCharacter(char32_t character) {
    // ASCII is settled here and not through symbols(), because the character drawn can differ from
    // the one typed: a hyphen becomes the minus U+2212 and an asterisk the centred U+2217. A typed
    // colon is a relation, as in a : b, whereas \colon is punctuation.
    switch (character) {
    case '+':
        return bin('+');
    case '-':
        return bin(0x2212);
    case '*':
        return bin(0x2217);
    case '=':
    case '<':
    case '>':
    case ':':
        return rel(character);
    case ',':
    case ';':
        return SymbolEntry{character, AtomType::punct};
    case '(':
    case '[':
        return SymbolEntry{character, AtomType::open};
    case ')':
    case ']':
    // As closing atoms these two keep close to what they follow: after an inner atom the spacing
    // table gives 0, where an ordinary symbol would get a thin space.
    case '!':
    case '?':
        return SymbolEntry{character, AtomType::close};
    case '/':
    case '.':
    case '|':
    case '@':
    case '"':
        return ord(character);
    default:
        break;
    }
    // Letters and digits end here, as does any other ASCII character without a case above; the
    // caller has to deal with them itself, for instance through alphanumeric. From 0x80 up a
    // result is always given.
    if (character < 0x80) {
        return std::nullopt;
    }
    // A character typed directly, such as ≤ or π: the class of the command that names it.
    static const std::unordered_map<char32_t, SymbolEntry> byCharacter = [] {
        std::unordered_map<char32_t, SymbolEntry> map;
        // Turns the command table round, once, on the first character outside ASCII. Aliases with
        // the same code point and class, such as \le and \leq, collapse into one key. The whole
        // entry is kept, so a typed ∑ is a large operator with automatic limits just like \sum.
        for (const auto& [name, entry] : symbols()) {
            map.try_emplace(entry.codepoint, entry);
        }
        return map;
    }();
    // A character that no command names is accepted as an ordinary symbol. Whether the font can
    // draw it shows only at layout, where glyphFor throws if it cannot.
    return lookUp(byCharacter, character).value_or(ord(character));
}

char32_t alphanumeric(char32_t character, Alphabet alphabet) {
    const bool upper = character >= 'A' && character <= 'Z';
    const bool lower = character >= 'a' && character <= 'z';
    const bool digit = character >= '0' && character <= '9';
    // For anything but a letter this offset is meaningless and may wrap round; it is read only
    // behind the upper and lower tests below.
    const char32_t letter = upper ? character - 'A' : character - 'a';
    switch (alphabet) {
    case Alphabet::upright:
        return character;
    case Alphabet::italic:
        // By the arithmetic h would land on 0x1D44E + 7 = 0x1D455, a slot Unicode leaves
        // unassigned because the italic h is the Planck constant U+210E. Digits have no italic
        // form and pass through unchanged.
        if (character == 'h') {
            return 0x210E;
        }
        return upper ? 0x1D434 + letter : lower ? 0x1D44E + letter : character;
    case Alphabet::bold:
        // The digits form a run of their own: '7' becomes 0x1D7CE + 7 = 0x1D7D5, while z becomes
        // 0x1D41A + 25 = 0x1D433.
        return upper   ? 0x1D400 + letter
               : lower ? 0x1D41A + letter
               : digit ? 0x1D7CE + (character - '0')
                       : character;
    case Alphabet::doubleStruck: {
        // These capitals are encoded outside the block and their slots in it are unassigned, so
        // they must be looked up before the arithmetic: R would otherwise become 0x1D538 + 17 =
        // 0x1D549, which is no character.
        static const std::unordered_map<char32_t, char32_t> holes = {
            {'C', 0x2102}, {'H', 0x210D}, {'N', 0x2115}, {'P', 0x2119},
            {'Q', 0x211A}, {'R', 0x211D}, {'Z', 0x2124}};
        if (const auto hole = lookUp(holes, character)) {
            return *hole;
        }
        return upper   ? 0x1D538 + letter
               : lower ? 0x1D552 + letter
               : digit ? 0x1D7D8 + (character - '0')
                       : character;
    }
    case Alphabet::calligraphic: {
        // The script capitals have gaps of the same kind, at other letters: B would fall on the
        // unassigned 0x1D49D and is U+212C instead.
        static const std::unordered_map<char32_t, char32_t> holes = {
            {'B', 0x212C}, {'E', 0x2130}, {'F', 0x2131}, {'H', 0x210B},
            {'I', 0x2110}, {'L', 0x2112}, {'M', 0x2133}, {'R', 0x211B}};
        if (const auto hole = lookUp(holes, character)) {
            return *hole;
        }
        // Only capitals change here; lower-case letters and digits come back as typed.
        return upper ? 0x1D49C + letter : character;
    }
    }
    // The cases above all return, so this is reached only by a value outside the enumeration.
    return character;
}

std::optional<Limits> operatorName(std::string_view name) {
    // The table holds placement only, not the letters to draw. An automatic name stacks its
    // scripts in display style, as \lim does with its condition beneath, and sets them beside
    // itself in the smaller styles; a noLimits name such as \log keeps them at the side in display
    // style too.
    static const std::unordered_map<std::string_view, Limits> names = {
        {"sin", Limits::noLimits},    {"cos", Limits::noLimits},    {"tan", Limits::noLimits},
        {"cot", Limits::noLimits},    {"sec", Limits::noLimits},    {"csc", Limits::noLimits},
        {"arcsin", Limits::noLimits}, {"arccos", Limits::noLimits}, {"arctan", Limits::noLimits},
        {"arccot", Limits::noLimits}, {"arcsec", Limits::noLimits}, {"arccsc", Limits::noLimits},
        {"sinh", Limits::noLimits},   {"cosh", Limits::noLimits},   {"tanh", Limits::noLimits},
        {"coth", Limits::noLimits},   {"sech", Limits::noLimits},   {"csch", Limits::noLimits},
        {"log", Limits::noLimits},    {"ln", Limits::noLimits},     {"lg", Limits::noLimits},
        {"exp", Limits::noLimits},    {"dim", Limits::noLimits},    {"ker", Limits::noLimits},
        {"arg", Limits::noLimits},    {"deg", Limits::noLimits},    {"hom", Limits::noLimits},
        {"det", Limits::automatic},   {"gcd", Limits::automatic},   {"lim", Limits::automatic},
        {"max", Limits::automatic},   {"min", Limits::automatic},   {"sup", Limits::automatic},
        {"inf", Limits::automatic},   {"Pr", Limits::automatic},
    };
    return lookUp(names, name);
}

std::optional<char32_t> accentCommand(std::string_view name) {
    // The wide forms give the same character as the plain ones, so a caller that wants to stretch
    // \widehat has to remember the name.
    static const std::unordered_map<std::string_view, char32_t> accents = {
        {"bar", 0x0304},   {"hat", 0x0302},   {"widehat", 0x0302}, {"vec", 0x20D7},
        {"dot", 0x0307},   {"ddot", 0x0308},  {"tilde", 0x0303},   {"widetilde", 0x0303},
        {"check", 0x030C}, {"acute", 0x0301}, {"grave", 0x0300},   {"breve", 0x0306},
    };
    return lookUp(accents, name);
}

std::optional<double> spaceCommand(std::string_view name) {
    // Eighteenths of an em, the unit spaceBetween uses as well: \, is 3/18, about 1.67 at size 10.
    // The negative widths move the pen back when layoutList adds them.
    static const std::unordered_map<std::string_view, double> spaces = {
        {",", 3.0 / 18},
        {"thinspace", 3.0 / 18},
        {":", 4.0 / 18},
        {">", 4.0 / 18},
        {"medspace", 4.0 / 18},
        {";", 5.0 / 18},
        {"thickspace", 5.0 / 18},
        {"!", -3.0 / 18},
        {"negthinspace", -3.0 / 18},
        {" ", 1.0 / 3},
        {"enspace", 0.5},
        {"quad", 1},
        {"qquad", 2},
    };
    return lookUp(spaces, name);
}

std::optional<Alphabet> alphabetCommand(std::string_view name) {
    static const std::unordered_map<std::string_view, Alphabet> alphabets = {
        {"mathrm", Alphabet::upright},       {"mathit", Alphabet::italic},
        {"mathbf", Alphabet::bold},          {"mathbb", Alphabet::doubleStruck},
        {"mathcal", Alphabet::calligraphic},
    };
    return lookUp(alphabets, name);
}

std::optional<char32_t> delimiterCharacter(char32_t character) {
    // Here < and > stand for angle brackets, while typedCharacter makes them relations, so a
    // caller must know whether it is expecting a delimiter before it picks the function.
    switch (character) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '|':
    case '/':
        return character;
    case '<':
        return 0x27E8;
    case '>':
        return 0x27E9;
    case '.':
        // A present value of 0, not a miss. Callers have to test whether the optional holds
        // something; testing the character against zero would mistake the empty side of \left. for
        // an unreadable delimiter.
        return 0;
    default:
        return std::nullopt;
    }
}

std::optional<char32_t> delimiterCommand(std::string_view name) {
    // The left and right spellings give the same character, so the side is lost and must come from
    // the context. The name "|", written \|, is the double bar U+2016, unlike a typed |, which is
    // the single one.
    static const std::unordered_map<std::string_view, char32_t> delimiters = {
        {"{", '{'},         {"}", '}'},          {"lbrace", '{'},    {"rbrace", '}'},
        {"langle", 0x27E8}, {"rangle", 0x27E9},  {"lfloor", 0x230A}, {"rfloor", 0x230B},
        {"lceil", 0x2308},  {"rceil", 0x2309},   {"vert", '|'},      {"lvert", '|'},
        {"rvert", '|'},     {"|", 0x2016},       {"Vert", 0x2016},   {"lVert", 0x2016},
        {"rVert", 0x2016},  {"backslash", '\\'},
    };
    return lookUp(delimiters, name);
}

std::optional<char32_t> negatedRelation(char32_t relation) {
    // The keys are code points as the symbol tables yield them, so \le and \leq both go through
    // U+2264 to U+2270. A relation without an entry, such as \ll, gives no result and the caller
    // decides what to do with it.
    static const std::unordered_map<char32_t, char32_t> negations = {
        {'=', 0x2260},    {'<', 0x226E},    {'>', 0x226F},    {0x2208, 0x2209}, {0x220B, 0x220C},
        {0x2264, 0x2270}, {0x2265, 0x2271}, {0x2261, 0x2262}, {0x223C, 0x2241}, {0x2243, 0x2244},
        {0x2245, 0x2247}, {0x2248, 0x2249}, {0x2282, 0x2284}, {0x2283, 0x2285}, {0x2286, 0x2288},
        {0x2287, 0x2289}, {0x2223, 0x2224}, {0x2225, 0x2226},
    };
    return lookUp(negations, relation);
}

std::optional<SizedDelimiterEntry> sizedDelimiterCommand(std::string_view name) {
    // A longer stem must stand before the shorter one it begins with: were "Big" tried first,
    // "Biggl" would leave the suffix "gl" and be refused.
    static const std::pair<std::string_view, double> sizes[] = {
        {"Bigg", 3.0}, {"bigg", 2.4}, {"Big", 1.8}, {"big", 1.2}};
    for (const auto& [stem, height] : sizes) {
        if (name.substr(0, stem.size()) != stem) {
            continue;
        }
        // "biggr" fails on "Bigg", matches "bigg" and leaves "r": 2.4 em, closing. Cutting here
        // stays in range because the name has just been found to start with the stem.
        const std::string_view suffix = name.substr(stem.size());
        if (suffix.empty()) {
            return SizedDelimiterEntry{height, AtomType::ord};
        }
        if (suffix == "l" || suffix == "r" || suffix == "m") {
            return SizedDelimiterEntry{height, suffix == "l"   ? AtomType::open
                                               : suffix == "r" ? AtomType::close
                                                               : AtomType::rel};
        }
        // The first stem that fits decides, with no further search. "bigcup" matches "big" and
        // leaves "cup", so it is no sized delimiter, and its meaning remains with symbolCommand.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace sys::ui::math
