/*
 * Parses LaTeX math into a list of atoms by recursive descent, in one pass over the text. The
 * whole formula is read as table rows; rows read cells, cells read atoms, and commands read their
 * arguments, which may hold lists again. A list reports what ended it, and its caller decides
 * whether that ending is legal there or an error. The methods share the read position, the nesting
 * depth and the current alphabet. Errors are thrown with the byte position reached at that moment.
 */
#include "system/ui/math/MathParser.hpp"

#include "system/ui/math/MathColours.hpp"
#include "system/ui/math/MathSymbols.hpp"

#include <algorithm>

namespace sys::ui::math {

namespace {

// What ended a list: the text, a brace or bracket (left unread), an alignment mark or row
// break, or \right or \end (read).
enum class Stop { end, closeBrace, closeBracket, nextCell, nextRow, right, environmentEnd };

// What ends a table's rows: the end of the text, \end, or a closing brace (\substack).
enum class RowsEnd { text, environment, brace };

// Knows ASCII only and ignores the locale, so the bytes of a multi-byte character are never
// letters and end a command name.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Fills in the class and the content; scripts, limits and colour stay at their defaults for the
// caller to set.
MathAtom atom(AtomType type, Nucleus nucleus) {
    MathAtom made;
    made.type = type;
    made.nucleus = std::move(nucleus);
    return made;
}

// \binom and {n \choose k}: the two parts stacked without a rule inside parentheses.
MathAtom binomial(MathList top, MathList bottom, std::optional<MathStyle> style) {
    Fraction stack;
    stack.numerator = std::move(top);
    stack.denominator = std::move(bottom);
    stack.rule = false;
    stack.left = '(';
    stack.right = ')';
    // Absent for \binom and \choose; \dbinom and \tbinom name a style.
    stack.style = style;
    return atom(AtomType::ord, std::move(stack));
}

// The colour of \color and \textcolor on the atoms from `begin` to `end` (and their scripts)
// that have none of their own.
void paint(MathList& list, std::size_t begin, std::size_t end, const Color& colour) {
    for (std::size_t i = begin; i < end; ++i) {
        MathAtom& painted = list[i];
        // An atom that already has a colour keeps it. Inner commands are finished before outer
        // ones paint, so the innermost colour wins.
        if (!painted.color) {
            painted.color = colour;
        }
        // Descends into scripts, but not into the content of a group, fraction or table; there
        // only the enclosing atom gets the colour.
        for (auto* script : {&painted.superscript, &painted.subscript}) {
            if (*script) {
                paint(**script, 0, (*script)->size(), colour);
            }
        }
    }
}

// Where a \color of a list took effect: it colours the list from there to the next one.
struct ColourFrom {
    // Index of the first atom coloured. It equals the list's size when the \color is the last
    // thing in the list, and then nothing is painted.
    std::size_t from = 0;
    Color colour;
};

// In "a \color{red} b c \color{blue} d" the starts are 1 and 3 in a list of four atoms, so atoms 1
// and 2 turn red, atom 3 turns blue and atom 0 stays as it was.
void paintFrom(MathList& list, const std::vector<ColourFrom>& colours) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::size_t end = i + 1 < colours.size() ? colours[i + 1].from : list.size();
        paint(list, colours[i].from, end, colours[i].colour);
    }
}

void append(MathList& list, MathList more) {
    list.insert(list.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
}

// Holds the state of one parse. The methods expect the position to stand just after what their
// caller has read, and leave it just after what they have read themselves.
class Parser {
public:
    explicit Parser(std::string_view text)
        : text_(text) {}

    MathList parseFormula() {
        Table rows;
        rows.cellStyle = CellStyle::display;
        rows.jotBetweenRows = true;
        parseRows(rows, RowsEnd::text);
        // A formula without row breaks, alignment marks or rules needs no table, and its atoms are
        // returned directly. Empty text takes this way too and gives an empty list.
        if (rows.rows.size() == 1 && rows.rows[0].size() == 1 && rows.horizontalRules.empty()) {
            return std::move(rows.rows[0][0]);
        }
        // Rows without columns that each hold a relation (a system of equations) line up on
        // their first relations, as if each had an & before it.
        splitAtFirstRelations(rows);
        // Rows aligned on their relations ("x &= 1") pair their cells as aligned does; other
        // cells stand in columns apart by TeX's column gap.
        const bool columns = std::any_of(rows.rows.begin(), rows.rows.end(),
                                         [](const auto& row) { return row.size() > 1; });
        rows.alignedPairs = columns && alignsOnRelations(rows);
        rows.columnGap = rows.alignedPairs ? 2 : columns ? 1 : 0;
        MathList formula;
        formula.push_back(atom(AtomType::ord, std::move(rows)));
        return formula;
    }

private:
    static void splitAtFirstRelations(Table& table) {
        const auto firstRelation = [](auto& cell) {
            return std::find_if(cell.begin(), cell.end(),
                                [](const auto& atom) { return atom.type == AtomType::rel; });
        };
        // A single row has nothing to line up with, and a table with rules is left as written.
        if (table.rows.size() < 2 || !table.horizontalRules.empty()) {
            return;
        }
        // Checks all rows before changing one, so a table is split completely or not at all.
        for (const auto& row : table.rows) {
            if (row.size() != 1 || firstRelation(row[0]) == row[0].end()) {
                return;
            }
        }
        for (auto& row : table.rows) {
            // Refers into the row, whose storage may move when a cell is added; the right-hand
            // cell is therefore appended last.
            MathList& left = row[0];
            const auto relation = firstRelation(left);
            MathList right(std::make_move_iterator(relation), std::make_move_iterator(left.end()));
            // Removes the emptied atoms that were just moved into the right-hand cell; the
            // iterator must not be used after this.
            left.erase(relation, left.end());
            row.push_back(std::move(right));
        }
    }

    // Every cell after an & starts with a relation or is empty.
    static bool alignsOnRelations(const Table& table) {
        for (const auto& row : table.rows) {
            // Steps by two, so it looks at cells 1, 3, 5 and so on, the right halves of the pairs.
            // "x &= 1 & y &= 2" passes, although its third cell starts with a letter.
            for (std::size_t j = 1; j < row.size(); j += 2) {
                if (!row[j].empty() && row[j].front().type != AtomType::rel) {
                    return false;
                }
            }
        }
        return true;
    }

    // Counts one level of nesting for as long as it lives.
    class Nesting {
    public:
        explicit Nesting(Parser& parser)
            : parser_(parser) {
            // The limit bounds the recursion, so deeply nested input ends in an error message and
            // not in an exhausted stack. Methods that recurse hold such an object while they run.
            if (++parser_.depth_ > maximumNesting) {
                // Throwing from the constructor means the destructor does not run and the level
                // stays counted. That has no effect, as the exception ends the parse.
                parser_.fail("The formula is nested more than 100 levels deep");
            }
        }
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    // Reports the current position, so callers that want the error to point elsewhere move it
    // first. Being noreturn, it may end a switch case or a function without a break or return.
    [[noreturn]] void fail(const std::string& message) const {
        throw MathParseError(message, pos_);
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    // Needs a position before the end of the text; callers check atEnd first.
    char peek() const { return text_[pos_]; }

    // Blanks, line breaks and comments separate tokens and mean nothing in a formula.
    void skipSpaces() {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else if (c == '%') {
                // Stops at the line break and leaves it for the outer loop, which skips it as a
                // blank. A comment on the last line runs to the end of the text.
                while (!atEnd() && peek() != '\n') {
                    ++pos_;
                }
            } else {
                return;
            }
        }
    }

    // One UTF-8 character.
    char32_t readCharacter() {
        // Needs at least one byte left. The leading bits of the first byte tell how many bytes the
        // character has.
        const auto lead = static_cast<unsigned char>(text_[pos_]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // A length of zero means the byte cannot start a character, such as a stray continuation
        // byte. The second test catches a character cut off by the end of the text.
        if (length == 0 || pos_ + length > text_.size()) {
            fail("The text is not valid UTF-8");
        }
        // Keeps the payload bits of the first byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four. For E2 80 B2 the value starts at 2, becomes 0x80 and ends as 0x2032.
        char32_t character = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text_[pos_ + i]);
            if ((next & 0xC0) != 0x80) {
                fail("The text is not valid UTF-8");
            }
            character = (character << 6) | (next & 0x3F);
        }
        // Moves on only once the whole character has been checked, so an encoding error is
        // reported at its first byte.
        pos_ += length;
        return character;
    }

    // The name after a backslash: a run of letters (and the blanks after it are skipped), or
    // one other character.
    std::string_view readCommandName() {
        if (atEnd()) {
            fail("A backslash ends the formula");
        }
        const std::size_t start = pos_;
        // Names that are not letters are one character long, and the blanks after them are left in
        // place.
        if (!isLetter(peek())) {
            if (static_cast<unsigned char>(peek()) >= 0x80) {
                fail("Unknown command");
            }
            ++pos_;
            return text_.substr(start, 1);
        }
        while (!atEnd() && isLetter(peek())) {
            ++pos_;
        }
        // Taken before the blanks are skipped, because its length comes from the position. The
        // view points into the parsed text.
        const std::string_view name = text_.substr(start, pos_ - start);
        skipSpaces();
        return name;
    }

    // Looks ahead without reading. The check of the following character keeps "\right" from being
    // found at the start of "\rightarrow".
    bool atCommand(std::string_view name) const {
        const std::size_t end = pos_ + 1 + name.size();
        return end <= text_.size() && text_[pos_] == '\\' &&
               text_.substr(pos_ + 1, name.size()) == name &&
               (end == text_.size() || !isLetter(text_[end]));
    }

    // The atoms up to what ends the list; a \color in it colours the rest of the list.
    Stop parseList(MathList& list, bool stopAtBracket) {
        std::vector<ColourFrom> colours;
        const Stop stop = parseAtoms(list, stopAtBracket, colours);
        // Painting waits for the end of the list, because the last colour's range runs to the
        // final size.
        paintFrom(list, colours);
        return stop;
    }

    Stop parseAtoms(MathList& list, bool stopAtBracket, std::vector<ColourFrom>& colours) {
        for (;;) {
            skipSpaces();
            if (atEnd()) {
                return Stop::end;
            }
            const char c = peek();
            switch (c) {
            case '}':
                // Left unread, so the caller can either consume it or report an error that points
                // at it.
                return Stop::closeBrace;
            case '&':
                ++pos_;
                return Stop::nextCell;
            case '{': {
                ++pos_;
                // A braced group becomes one ordinary atom, so a script after it applies to the
                // whole group and its inside does not affect the spacing class around it.
                list.push_back(atom(AtomType::ord, Group{parseGroupBody()}));
                continue;
            }
            case '^':
            case '_':
                ++pos_;
                attachScript(list, c == '^', parseArgument());
                continue;
            case '\'':
                ++pos_;
                // A prime is a superscript holding the prime character, so it goes through the
                // same rules as ^.
                attachScript(list, true, MathList{atom(AtomType::ord, Symbol{0x2032})});
                continue;
            case '~':
                ++pos_;
                // A tie is a space of a third of an em, that is 6 mu.
                list.push_back(atom(AtomType::ord, Space{1.0 / 3}));
                continue;
            case '\\': {
                ++pos_;
                const std::string_view name = readCommandName();
                if (name == "\\") {
                    // The optional length belongs to the row break and has to be read here, or its
                    // bracket would start the next row.
                    skipRowSpacing();
                    return Stop::nextRow;
                }
                if (name == "right") {
                    // The delimiter after \right is still unread; parseDelimited takes it.
                    return Stop::right;
                }
                if (name == "end") {
                    return Stop::environmentEnd;
                }
                // These change the atom before them, so they need the list being built.
                if (name == "limits" || name == "nolimits" || name == "displaylimits") {
                    setLimits(list, name);
                    continue;
                }
                if (name == "choose") {
                    // The recorded starts are indexes into this list, which is about to become the
                    // numerator, so it is painted now. Clearing them keeps parseList from painting
                    // the rebuilt list again. A \color before \choose therefore colours the
                    // numerator alone.
                    paintFrom(list, colours);
                    colours.clear();
                    return parseChooseDenominator(list, stopAtBracket);
                }
                if (name == "color") {
                    // Nothing is coloured yet; the start is the index the next atom will get.
                    colours.push_back({list.size(), readColour()});
                    continue;
                }
                parseCommand(name, list);
                continue;
            }
            default:
                // Ends the list only inside an optional argument. Elsewhere, and within braces
                // inside such an argument, a bracket is an ordinary character.
                if (c == ']' && stopAtBracket) {
                    return Stop::closeBracket;
                }
                if (atLiteralRootSign()) {
                    list.push_back(parseLiteralRoot());
                    continue;
                }
                list.push_back(parseCharacter());
            }
        }
    }

    // {n \choose k}: what came before in the list over what follows.
    Stop parseChooseDenominator(MathList& list, bool stopAtBracket) {
        // The denominator is a list of its own that may hold another \choose, so a chain of them
        // nests to the right: a over the pair b and c. Each counts as a level.
        Nesting nesting(*this);
        MathList top = std::move(list);
        // A moved-from list has no guaranteed content, so it is emptied before the binomial goes
        // in as its single atom.
        list.clear();
        MathList bottom;
        const Stop stop = parseList(bottom, stopAtBracket);
        list.push_back(binomial(std::move(top), std::move(bottom), std::nullopt));
        // Passes on what ended the denominator, since the same brace, mark or break ends the outer
        // list.
        return stop;
    }

    // A colour's name in braces: one of the named colours, or #rgb / #rrggbb (the # optional
    // for six digits).
    Color readColour() {
        const std::string_view name = readBracedName("Missing { after a colour command");
        const auto colour = colourNamed(name);
        if (!colour) {
            fail("Unknown colour " + std::string(name));
        }
        return *colour;
    }

    // The text of a name in braces (an environment's, a colour's), read as it stands.
    std::string_view readBracedName(const char* missingBrace) {
        skipSpaces();
        if (atEnd() || peek() != '{') {
            fail(missingBrace);
        }
        // Takes the first closing brace, so braces inside a name do not nest.
        const std::size_t close = text_.find('}', pos_);
        if (close == std::string_view::npos) {
            fail("Missing }");
        }
        // The position stands on the opening brace: for "{red}" at 10 the closing one is at 14,
        // and 3 bytes from 11 are taken.
        const std::string_view name = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        return name;
    }

    // A typed "√" (answer text writes roots so) is the root of the argument after it, as
    // \sqrt; with nothing to take it is an ordinary symbol.
    bool atLiteralRootSign() const { return text_.substr(pos_, 3) == "\xE2\x88\x9A"; }

    MathAtom parseLiteralRoot() {
        pos_ += 3;
        skipSpaces();
        // Lists what parseArgument would refuse, so that a lone root sign becomes a symbol where
        // \sqrt would report a missing argument. "√^2" is thus the sign itself with a superscript.
        const bool hasArgument =
            !atEnd() && std::string_view("}&^_]").find(peek()) == std::string_view::npos &&
            !atCommand("\\") && !atCommand("right") && !atCommand("end") && !atCommand("limits") &&
            !atCommand("nolimits") && !atCommand("displaylimits");
        if (!hasArgument) {
            return atom(AtomType::ord, Symbol{0x221A});
        }
        Radical radical;
        radical.radicand = parseArgument();
        return atom(AtomType::ord, std::move(radical));
    }

    // The inside of a brace group whose opening brace was read; reads the closing one.
    MathList parseGroupBody() {
        Nesting nesting(*this);
        MathList inner;
        // The list may end for several reasons, and only the closing brace is legal here.
        expectClosingBrace(parseList(inner, false));
        return inner;
    }

    void expectClosingBrace(Stop stop) {
        switch (stop) {
        case Stop::closeBrace:
            // The list left the brace unread; it is consumed here.
            ++pos_;
            return;
        case Stop::nextCell:
            fail("Misplaced &");
        case Stop::nextRow:
            fail("Misplaced \\\\");
        case Stop::right:
            fail("\\right without \\left");
        case Stop::environmentEnd:
            fail("\\end without \\begin");
        // Covers the end of the text. A closing bracket cannot arrive here, as the group's list is
        // read without stopping at brackets.
        default:
            fail("Missing }");
        }
    }

    // One argument of a command or script: a group, a command, or one character.
    MathList parseArgument() {
        // Without braces an argument is a single item: "\frac12" is 1 over 2, and "x^23" raises
        // only the 2.
        skipSpaces();
        if (atEnd()) {
            fail("Missing argument");
        }
        const char c = peek();
        if (c == '{') {
            ++pos_;
            // Gives the atoms of the group themselves, not wrapped in a Group atom. The group
            // counts its own nesting level, which is why the guard below comes after this return.
            return parseGroupBody();
        }
        // Commands can take commands as arguments without braces, as in "\sqrt\sqrt x", and that
        // recursion needs counting too.
        Nesting nesting(*this);
        MathList list;
        if (c == '\\') {
            ++pos_;
            const std::string_view name = readCommandName();
            // These end a list or change the atom before them, so they cannot stand as an
            // argument.
            if (name == "\\" || name == "right" || name == "end" || name == "limits" ||
                name == "nolimits" || name == "displaylimits") {
                fail("Missing argument");
            }
            parseCommand(name, list);
            return list;
        }
        // The closing bracket is refused here even though it is an ordinary character in a list;
        // otherwise the ^ in "\sqrt[x^]{y}" would swallow the end of the degree.
        if (c == '}' || c == '&' || c == '^' || c == '_' || c == ']') {
            fail("Missing argument");
        }
        list.push_back(parseCharacter());
        return list;
    }

    MathAtom parseCharacter() {
        const char32_t c = readCharacter();
        // Letters are converted to the current alphabet while being read, so an alphabet command
        // has to set it before its argument is parsed.
        if (c < 0x80 && isLetter(static_cast<char>(c))) {
            return atom(AtomType::ord, Symbol{alphanumeric(c, alphabet_)});
        }
        if (c < 0x80 && isDigit(static_cast<char>(c))) {
            // Digits follow the alphabet for bold and double-struck only and are upright
            // otherwise. In the default italic, "2x" has an upright 2 and an italic x.
            const Alphabet digits = alphabet_ == Alphabet::bold           ? Alphabet::bold
                                    : alphabet_ == Alphabet::doubleStruck ? Alphabet::doubleStruck
                                                                          : Alphabet::upright;
            return atom(AtomType::ord, Symbol{alphanumeric(c, digits)});
        }
        // For the remaining characters the table decides the class as well as the codepoint to
        // set, which need not be the one typed.
        const auto entry = typedCharacter(c);
        if (!entry) {
            --pos_;
            fail("Unexpected character");
        }
        return atom(entry->type, Symbol{entry->codepoint});
    }

    // A script goes on the atom before it; with none (or a space before it) on an empty one.
    void attachScript(MathList& list, bool superscript, MathList script) {
        if (list.empty() || std::holds_alternative<Space>(list.back().nucleus) ||
            std::holds_alternative<StyleChange>(list.back().nucleus)) {
            // An empty group gives the script something to hang on, as in "^2" at the start of a
            // list.
            list.push_back(atom(AtomType::ord, Group{}));
        }
        // Taken after the possible insertion above, since adding to the list could move the atom
        // it refers to.
        auto& slot = superscript ? list.back().superscript : list.back().subscript;
        if (!slot) {
            slot = std::move(script);
            return;
        }
        // Primes and a superscript after them share one superscript: f'^2, f''.
        const bool onlyPrimes = superscript && std::all_of(slot->begin(), slot->end(), isPrime);
        // "f''" and "f'^2" extend the existing superscript; "f^2'" fails, because the 2 is no
        // prime. An empty superscript passes the test too, so "x^{}^2" is accepted.
        if (!onlyPrimes) {
            fail(superscript ? "Double superscript" : "Double subscript");
        }
        for (auto& scriptAtom : script) {
            slot->push_back(std::move(scriptAtom));
        }
    }

    void setLimits(MathList& list, std::string_view name) {
        // Blanks make no atoms, so they may stand between the operator and this command. When
        // several follow one operator, the last one counts.
        if (list.empty() || list.back().type != AtomType::op) {
            fail("\\" + std::string(name) + " is allowed only after an operator");
        }
        list.back().limits = name == "limits"     ? Limits::limits
                             : name == "nolimits" ? Limits::noLimits
                                                  : Limits::automatic;
    }

    // An optional "[length]" after \\ (extra row spacing) is read and not used.
    void skipRowSpacing() {
        const std::size_t start = pos_;
        skipSpaces();
        if (atEnd() || peek() != '[') {
            // Puts the blanks back when no bracket follows. A row whose first character is a
            // bracket is read as having a spacing; an empty group before the bracket keeps it in
            // the row.
            pos_ = start;
            return;
        }
        const std::size_t close = text_.find(']', pos_);
        if (close == std::string_view::npos) {
            fail("Missing ]");
        }
        pos_ = close + 1;
    }

    // Tries the names from top to bottom, so the commands handled before the symbol table take
    // precedence over an entry of the same name there. Most branches append one atom, but some
    // append several or splice in an argument's atoms.
    void parseCommand(std::string_view name, MathList& list) {
        if (name == "iff" || name == "implies") {
            // TeX's \iff and \implies: the long arrow with a thick space on each side.
            const auto arrow = symbolCommand(name);
            // The lookup is not tested for absence, so the symbol table has to keep entries for
            // both names.
            list.push_back(atom(AtomType::ord, Space{5.0 / 18}));
            list.push_back(atom(AtomType::rel, Symbol{arrow->codepoint}));
            list.push_back(atom(AtomType::ord, Space{5.0 / 18}));
        } else if (name == "limsup" || name == "liminf") {
            // "lim sup" and "lim inf": two words a thin space apart, as one operator.
            MathList words{atom(AtomType::ord, Word{"lim"}), atom(AtomType::ord, Space{3.0 / 18}),
                           atom(AtomType::ord, Word{std::string(name.substr(3))})};
            // As one operator atom the two words take a subscript together, not on the second word
            // alone.
            list.push_back(atom(AtomType::op, Group{std::move(words)}));
        } else if (name == "cdots" || name == "ldots" || name == "dots") {
            // As TeX sets them: three dots a thin space apart (in the text and display styles).
            const char32_t dot = name == "cdots" ? 0x22C5 : '.';
            // The round parentheses matter: they ask for three copies of the atom, where braces
            // would list elements.
            MathList dots(3, atom(AtomType::punct, Symbol{dot}));
            list.push_back(atom(AtomType::inner, Group{std::move(dots)}));
        } else if (const auto symbol = symbolCommand(name)) {
            MathAtom made = atom(symbol->type, Symbol{symbol->codepoint, symbol->largeOperator});
            // The symbol's own rule for placing limits; a \limits or \nolimits that follows
            // overrides it.
            made.limits = symbol->limits;
            list.push_back(std::move(made));
        } else if (const auto limits = operatorName(name)) {
            MathAtom made = atom(AtomType::op, Word{std::string(name)});
            made.limits = *limits;
            list.push_back(std::move(made));
        } else if (name == "frac" || name == "dfrac" || name == "tfrac" || name == "cfrac") {
            Fraction fraction;
            fraction.numerator = parseArgument();
            fraction.denominator = parseArgument();
            // Plain \frac leaves the style absent. \tfrac forces the text style, \dfrac and \cfrac
            // the display style.
            if (name != "frac") {
                fraction.style = name == "tfrac" ? MathStyle::text : MathStyle::display;
            }
            fraction.continued = name == "cfrac";
            list.push_back(atom(AtomType::ord, std::move(fraction)));
        } else if (name == "sqrt") {
            list.push_back(atom(AtomType::ord, parseRadical()));
        } else if (name == "left") {
            list.push_back(atom(AtomType::inner, parseDelimited()));
        } else if (name == "begin") {
            list.push_back(parseEnvironment());
        } else if (name == "binom" || name == "dbinom" || name == "tbinom") {
            // Read in separate statements, because C++ does not fix the order in which function
            // arguments are evaluated, and the top has to be read first.
            MathList top = parseArgument();
            MathList bottom = parseArgument();
            const std::optional<MathStyle> style = name == "binom" ? std::nullopt
                                                   : name == "dbinom"
                                                       ? std::optional(MathStyle::display)
                                                       : std::optional(MathStyle::text);
            list.push_back(binomial(std::move(top), std::move(bottom), style));
        } else if (const auto sized = sizedDelimiterCommand(name)) {
            const char32_t delimiter = readDelimiter(name);
            list.push_back(atom(sized->type, SizedDelimiter{delimiter, sized->height}));
        } else if (name == "substack") {
            list.push_back(parseSubstack());
        } else if (name == "stackrel" || name == "overset" || name == "underset") {
            list.push_back(parseStacked(name));
        } else if (name == "xrightarrow" || name == "xleftarrow") {
            ExtensibleArrow arrow;
            arrow.arrow = name == "xrightarrow" ? 0x2192 : 0x2190;
            // The bracketed label comes first in the text, so it has to be read before the one in
            // braces.
            arrow.below = parseOptionalArgument("the lower label of an arrow");
            arrow.above = parseArgument();
            list.push_back(atom(AtomType::rel, std::move(arrow)));
        } else if (name == "not") {
            list.push_back(parseNegation());
        } else if (name == "textcolor") {
            const Color colour = readColour();
            MathList body = parseArgument();
            // Paints after the argument is parsed, so colours set inside it are kept. Its atoms
            // join the list without a group and keep their classes: a coloured = still spaces as a
            // relation.
            paint(body, 0, body.size(), colour);
            append(list, std::move(body));
        } else if (name == "phantom") {
            list.push_back(atom(AtomType::ord, Phantom{parseArgument()}));
        } else if (name == "cancel") {
            list.push_back(atom(AtomType::ord, Cancel{parseArgument()}));
        } else if (name == "bmod") {
            // a \bmod b: "mod" as a binary operator with 1 mu more on each side.
            MathAtom mod = atom(AtomType::bin, Word{"mod"});
            list.push_back(atom(AtomType::ord, Space{1.0 / 18}));
            list.push_back(std::move(mod));
            list.push_back(atom(AtomType::ord, Space{1.0 / 18}));
        } else if (name == "pmod") {
            appendParenthesisedModulus(list);
        } else if (name == "overbrace" || name == "underbrace") {
            // Being an operator with limits, the brace takes a following script above or below
            // itself, not at its corner.
            MathAtom made = atom(AtomType::op, Brace{name == "overbrace", parseArgument()});
            made.limits = Limits::limits;
            list.push_back(std::move(made));
        } else if (name == "boxed") {
            list.push_back(atom(AtomType::ord, Frame{parseArgument()}));
        } else if (name == "overrightarrow" || name == "overleftarrow") {
            const char32_t arrow = name == "overrightarrow" ? 0x2192 : 0x2190;
            list.push_back(atom(AtomType::ord, Accent{arrow, parseArgument(), true}));
        } else if (name == "text" || name == "textrm" || name == "mbox" || name == "textnormal") {
            list.push_back(atom(AtomType::ord, Word{readTextGroup(), true}));
        } else if (name == "operatorname") {
            skipSpaces();
            // With a star, as in "\operatorname*{argmax}", limits are placed automatically;
            // without it, scripts stay at the side.
            const bool star = !atEnd() && peek() == '*';
            pos_ += star ? 1 : 0;
            MathAtom made = atom(AtomType::op, Word{readTextGroup()});
            made.limits = star ? Limits::automatic : Limits::noLimits;
            list.push_back(std::move(made));
        } else if (const auto alphabet = alphabetCommand(name)) {
            // Restored after the argument, so alphabets nest: an inner command replaces the outer
            // one for its own argument only. The converted atoms join the list directly, without a
            // group.
            const Alphabet outer = alphabet_;
            alphabet_ = *alphabet;
            MathList inner = parseArgument();
            alphabet_ = outer;
            for (auto& innerAtom : inner) {
                list.push_back(std::move(innerAtom));
            }
        } else if (const auto accent = accentCommand(name)) {
            list.push_back(atom(AtomType::ord, Accent{*accent, parseArgument()}));
        } else if (name == "overline" || name == "underline") {
            list.push_back(atom(AtomType::ord, Bar{name == "overline", parseArgument()}));
        } else if (const auto space = spaceCommand(name)) {
            list.push_back(atom(AtomType::ord, Space{*space}));
        } else if (const auto style = styleCommand(name)) {
            list.push_back(atom(AtomType::ord, StyleChange{*style}));
        } else if (name == "hline") {
            // Rules at the start of a row are consumed before its first cell is parsed, so one
            // that arrives here stands elsewhere.
            fail("\\hline is allowed only at the start of a row");
        } else {
            fail("Unknown command \\" + std::string(name));
        }
    }

    // \pmod{n}: " (mod n)" after 18 mu, with 6 mu between "mod" and the modulus.
    void appendParenthesisedModulus(MathList& list) {
        // Reads the modulus before appending anything; its atoms go in later as a group between
        // "mod" and the closing parenthesis.
        MathList modulus = parseArgument();
        MathAtom mod = atom(AtomType::op, Word{"mod"});
        mod.limits = Limits::noLimits;
        // Spaces are in ems, and 18 mu make one em.
        list.push_back(atom(AtomType::ord, Space{1}));
        list.push_back(atom(AtomType::open, Symbol{'('}));
        list.push_back(std::move(mod));
        list.push_back(atom(AtomType::ord, Space{6.0 / 18}));
        list.push_back(atom(AtomType::ord, Group{std::move(modulus)}));
        list.push_back(atom(AtomType::close, Symbol{')'}));
    }

    static std::optional<MathStyle> styleCommand(std::string_view name) {
        if (name == "displaystyle")
            return MathStyle::display;
        if (name == "textstyle")
            return MathStyle::text;
        if (name == "scriptstyle")
            return MathStyle::script;
        if (name == "scriptscriptstyle")
            return MathStyle::scriptScript;
        return std::nullopt;
    }

    // An argument in brackets (a root's degree, an arrow's lower label), when one follows.
    std::optional<MathList> parseOptionalArgument(std::string_view what) {
        skipSpaces();
        // Blanks before the bracket are allowed. Without a bracket nothing else is consumed, and
        // the next character starts the required argument.
        if (atEnd() || peek() != '[') {
            return std::nullopt;
        }
        ++pos_;
        Nesting nesting(*this);
        MathList argument;
        // Brackets inside braces do not end the argument, since a group's list is read without
        // stopping at them: "\sqrt[{]}]{x}" has the degree "]".
        if (parseList(argument, true) != Stop::closeBracket) {
            fail("Missing ] after " + std::string(what));
        }
        ++pos_;
        return argument;
    }

    Radical parseRadical() {
        Radical radical;
        // The degree comes first in the text, so the two reads must stay in this order.
        radical.degree = parseOptionalArgument("the degree of a root");
        radical.radicand = parseArgument();
        return radical;
    }

    // \substack{a \\ b}: centred rows in the style of the limit it stands in, close together.
    MathAtom parseSubstack() {
        Nesting nesting(*this);
        skipSpaces();
        if (atEnd() || peek() != '{') {
            fail("Missing { after \\substack");
        }
        ++pos_;
        Table table;
        table.columns = {ColumnAlignment::center};
        table.cellStyle = CellStyle::surrounding;
        table.rowStretch = 0.5;
        table.columnGap = 0;
        // Starts after the opening brace and consumes the closing one.
        parseRows(table, RowsEnd::brace);
        return atom(AtomType::ord, std::move(table));
    }

    // \stackrel{top}{relation}, \overset{top}{base}, \underset{bottom}{base}: the first
    // argument as a limit of the second. A stacked relation or binary operator keeps its class.
    MathAtom parseStacked(std::string_view name) {
        MathList script = parseArgument();
        MathList base = parseArgument();
        AtomType type = AtomType::rel;
        if (name != "stackrel") {
            // Looks at a base of exactly one atom. \overset{!}{=} stays a relation and keeps its
            // spacing, while a letter or a longer base becomes ordinary. \stackrel makes a
            // relation of whatever it is given.
            const bool keepsClass = base.size() == 1 && (base[0].type == AtomType::bin ||
                                                         base[0].type == AtomType::rel);
            type = keepsClass ? base[0].type : AtomType::ord;
        }
        MathAtom made = atom(type, Group{std::move(base)});
        (name == "underset" ? made.subscript : made.superscript) = std::move(script);
        // Places the script above or below the base, whatever the style, and not at its corner.
        made.limits = Limits::limits;
        return made;
    }

    // \not before a relation: the relation's negated character.
    MathAtom parseNegation() {
        MathList relation = parseArgument();
        // Accepts a single plain symbol. A longer argument, or a nucleus of another kind, leaves a
        // null pointer and ends in the error below.
        const auto* symbol =
            relation.size() == 1 ? std::get_if<Symbol>(&relation[0].nucleus) : nullptr;
        const auto negation = symbol ? negatedRelation(symbol->codepoint) : std::nullopt;
        if (!negation) {
            fail("\\not before something it cannot negate");
        }
        return atom(AtomType::rel, Symbol{*negation});
    }

    char32_t readDelimiter(std::string_view after) {
        skipSpaces();
        if (atEnd()) {
            fail("Missing delimiter after \\" + std::string(after));
        }
        if (peek() == '\\') {
            ++pos_;
            const std::string_view name = readCommandName();
            // Command names and single characters are looked up in separate tables; an unknown
            // name is reported by name.
            if (const auto delimiter = delimiterCommand(name)) {
                return *delimiter;
            }
            fail("\\" + std::string(name) + " is not a delimiter");
        }
        if (const auto delimiter = delimiterCharacter(readCharacter())) {
            return *delimiter;
        }
        fail("Missing delimiter after \\" + std::string(after));
    }

    Delimited parseDelimited() {
        Nesting nesting(*this);
        Delimited delimited;
        delimited.left = readDelimiter("left");
        // An inner \left reads its own \right while its command is parsed, so the first \right
        // that ends this list belongs to this pair. The list consumed the command, and the right
        // delimiter is read next.
        if (parseList(delimited.body, false) != Stop::right) {
            fail("Missing \\right");
        }
        delimited.right = readDelimiter("right");
        return delimited;
    }

    std::string readEnvironmentName() {
        return std::string(readBracedName("Missing environment name"));
    }

    MathAtom parseEnvironment() {
        Nesting nesting(*this);
        const std::string name = readEnvironmentName();
        Table table;
        if (name == "matrix" || name == "pmatrix" || name == "bmatrix" || name == "Bmatrix" ||
            name == "vmatrix" || name == "Vmatrix") {
            // The first letter tells the five fenced kinds apart; zero stands for no fence. For
            // "bmatrix" it is b, which gives square brackets.
            const char kind = name == "matrix" ? 0 : name[0];
            table.left = kind == 'p'   ? '('
                         : kind == 'b' ? '['
                         : kind == 'B' ? '{'
                         : kind == 'v' ? '|'
                         : kind == 'V' ? 0x2016
                                       : 0;
            table.right = kind == 'p'   ? ')'
                          : kind == 'b' ? ']'
                          : kind == 'B' ? '}'
                          : kind == 'v' ? '|'
                          : kind == 'V' ? 0x2016
                                        : 0;
            table.columns = {ColumnAlignment::center};
        } else if (name == "cases" || name == "dcases") {
            // amsmath's cases: an array stretched by 1.2 with a brace over its whole height;
            // dcases sets its cells in the display style.
            table.left = '{';
            table.cellStyle = name == "dcases" ? CellStyle::display : CellStyle::text;
            table.columns = {ColumnAlignment::left};
            table.rowStretch = 1.2;
            table.fullHeightDelimiters = true;
        } else if (name == "aligned" || name == "align" || name == "align*" || name == "split") {
            table.alignedPairs = true;
            table.cellStyle = CellStyle::display;
            table.jotBetweenRows = true;
            // The same settings as parseFormula chooses for rows aligned on their relations.
            table.columnGap = 2;
        } else if (name == "gathered" || name == "gather" || name == "gather*") {
            table.cellStyle = CellStyle::display;
            table.jotBetweenRows = true;
            table.columns = {ColumnAlignment::center};
            table.columnGap = 0;
        } else if (name == "array") {
            readColumnAlignments(table);
            table.outerColumnSpace = true;
        } else {
            fail("Unknown environment " + name);
        }
        parseRows(table, RowsEnd::environment);
        // The \end itself was consumed while the rows were parsed, so the position stands before
        // the name.
        const std::string end = readEnvironmentName();
        // The names must agree exactly: "align" is not closed by "align*".
        if (end != name) {
            fail("\\begin{" + name + "} ended by \\end{" + end + "}");
        }
        // One fence is enough, as with cases, which has just a left brace. A fenced table is
        // spaced like a \left…\right pair, an open one like an ordinary atom.
        const bool fenced = table.left != 0 || table.right != 0;
        return atom(fenced ? AtomType::inner : AtomType::ord, std::move(table));
    }

    void readColumnAlignments(Table& table) {
        skipSpaces();
        if (atEnd() || peek() != '{') {
            fail("Missing column alignments");
        }
        ++pos_;
        for (;;) {
            skipSpaces();
            if (atEnd()) {
                fail("Missing }");
            }
            const char c = text_[pos_++];
            if (c == '}') {
                break;
            }
            if (c == 'l' || c == 'c' || c == 'r') {
                table.columns.push_back(c == 'l'   ? ColumnAlignment::left
                                        : c == 'c' ? ColumnAlignment::center
                                                   : ColumnAlignment::right);
            } else if (c == '|') {
                // Records how many columns stand to the left of the rule: "{l|cr|}" gives 1 and 3,
                // and a rule before the first column gives 0.
                table.verticalRules.push_back(table.columns.size());
            } else {
                // Steps back so that the error points at the unknown letter.
                --pos_;
                fail("Unknown column type");
            }
        }
        if (table.columns.empty()) {
            fail("An array needs at least one column");
        }
    }

    // Cells separated by & and rows by \\, up to the end that `end` names (\end and the
    // closing brace are read); \hline before a row draws a rule above it.
    void parseRows(Table& table, RowsEnd end) {
        std::vector<MathList> row;
        // Rules above the first row are read before its first cell, where \hline would be an
        // error.
        readHorizontalRules(table);
        for (;;) {
            MathList cell;
            const Stop stop = parseList(cell, false);
            row.push_back(std::move(cell));
            switch (stop) {
            case Stop::nextCell:
                // Goes on with the loop for the next cell; a break instead leaves the switch and
                // reaches the break after it, which ends the table.
                continue;
            case Stop::nextRow:
                table.rows.push_back(std::move(row));
                // The row was moved from, so it is emptied before the next cells go in.
                row.clear();
                readHorizontalRules(table);
                continue;
            case Stop::end:
                // The end of the text is a legal ending only for the whole formula; an environment
                // or \substack is still open then.
                if (end == RowsEnd::environment) {
                    fail("Missing \\end");
                }
                if (end == RowsEnd::brace) {
                    fail("Missing }");
                }
                break;
            case Stop::environmentEnd:
                if (end != RowsEnd::environment) {
                    fail("\\end without \\begin");
                }
                break;
            case Stop::closeBrace:
                if (end != RowsEnd::brace) {
                    fail("Unbalanced }");
                }
                // Consumes the brace that closes \substack, which the list left unread.
                ++pos_;
                break;
            case Stop::right:
                fail("\\right without \\left");
            // Cells are read without stopping at brackets, so this does not occur; it completes
            // the switch.
            case Stop::closeBracket:
                fail("Unbalanced ]");
            }
            break;
        }
        // A row break at the very end opens no row.
        const bool emptyLastRow = row.size() == 1 && row[0].empty() && !table.rows.empty();
        if (!emptyLastRow) {
            table.rows.push_back(std::move(row));
        }
    }

    void readHorizontalRules(Table& table) {
        for (;;) {
            skipSpaces();
            if (!atCommand("hline")) {
                return;
            }
            // Skips the backslash and the five letters that were matched.
            pos_ += 6;
            table.horizontalRules.push_back(table.rows.size());
        }
    }

    // The upright text of \text{…} or \operatorname{…}: characters as they stand, with \{ \}
    // \$ \% \& \# \_ and "\ " for those characters; braces inside nest.
    std::string readTextGroup() {
        skipSpaces();
        if (atEnd() || peek() != '{') {
            fail("Missing { after a text command");
        }
        ++pos_;
        std::string text;
        int depth = 0;
        for (;;) {
            if (atEnd()) {
                fail("Missing }");
            }
            const char c = peek();
            // A closing brace ends the text only when those opened inside it are closed. Inner
            // braces are not copied: "{a{b}c}" gives "abc".
            if (c == '}' && depth == 0) {
                ++pos_;
                return text;
            }
            if (c == '{' || c == '}') {
                depth += c == '{' ? 1 : -1;
                // Nothing recurses here, yet braces in text count towards the same limit as those
                // around it.
                if (depth_ + depth > maximumNesting) {
                    fail("The formula is nested more than 100 levels deep");
                }
                ++pos_;
                continue;
            }
            if (c == '\\') {
                ++pos_;
                if (atEnd() ||
                    std::string_view(" {}$%&#_").find(peek()) == std::string_view::npos) {
                    fail("Unknown command in text");
                }
                // Takes the escaped character itself, without its backslash. Other commands are
                // errors in text.
                text += text_[pos_++];
                continue;
            }
            // Copies whole characters and checks their encoding through readCharacter. Blanks are
            // kept and a plain % is copied, unlike in math, where both are skipped.
            const std::size_t start = pos_;
            readCharacter();
            text += text_.substr(start, pos_ - start);
        }
    }

    // A view, not a copy: the text has to stay alive while the parser runs, as do the names cut
    // from it.
    std::string_view text_;
    // Counts bytes, not characters; it is the offset that errors carry.
    std::size_t pos_ = 0;
    int depth_ = 0;
    // Letters in math are italic until an alphabet command changes it for its argument.
    Alphabet alphabet_ = Alphabet::italic;
};

} // namespace

// Each call gets a fresh parser, so an error that leaves the depth or the alphabet changed does
// not reach the next formula. Throws MathParseError when the text cannot be parsed.
MathList parseLatex(std::string_view latex) {
    return Parser(latex).parseFormula();
}

} // namespace sys::ui::math
