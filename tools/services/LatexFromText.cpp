/*
 * Turns lines of text into two forms at once, LaTeX and a plain input text, which are built side
 * by side in each piece. latexFromText cuts the text into lines, strips their blanks and gives
 * each line a LineReader of its own. There pieces collects what atom reads, and atom calls pieces
 * and joined again for a bracketed group, so nested brackets are read by recursion over one shared
 * position. At the end joined merges neighbouring operands into products and forms the fractions.
 */
#include "tools/services/LatexFromText.hpp"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace tools {
namespace {

/// Step 2: the look-alikes and two-character relations, as the LaTeX and the input text.
struct LookAlike {
    std::string_view read;
    std::string_view latex;
    std::string_view wolfram;
};
// The LaTeX commands end in a blank so that a following letter does not run into their name. The
// division sign is read as a sign and not as a slash, so it makes no fraction.
constexpr std::array lookAlikes{
    LookAlike{"\u2212", "-", "-"},        LookAlike{"\u2013", "-", "-"},
    LookAlike{"\u2014", "-", "-"},        LookAlike{"\u00d7", "\\times ", "*"},
    LookAlike{"\u00b7", "\\times ", "*"}, LookAlike{"\u00f7", "\\div ", "/"},
    LookAlike{"\u2264", "\\leq ", "<="},  LookAlike{"\u2265", "\\geq ", ">="},
    LookAlike{"<=", "\\leq ", "<="},      LookAlike{">=", "\\geq ", ">="},
};

/// One piece of a line: a number, a letter, a bracketed group (with its powers), or any other
/// sign.
struct Piece {
    enum class Kind { operand, slash, sign } kind;
    std::string latex;
    std::string wolfram;
    std::string groupLatex; ///< a group's inside, for a fraction or power that drops brackets
    // True for a letter or closed group that has no exponent yet. A digit right after it is then
    // its power, so "x2" is x squared, while "2x" is a product.
    bool endsInLetterOrGroup = false;

    static Piece of(Kind kind, std::string latex, std::string wolfram) {
        return {kind, std::move(latex), std::move(wolfram), {}, false};
    }
};

/// Brackets nested deeper stay signs, so that the reading's recursion stays shallow.
constexpr int maximumDepth = 16;

class LineReader {
public:
    explicit LineReader(std::string_view line)
        : line_(line) {}

    /// The pieces up to the closing bracket of the current group, or the end.
    std::vector<Piece> pieces(int depth) {
        std::vector<Piece> read;
        while (position_ < line_.size()) {
            const char character = line_[position_];
            if (character == ')') {
                if (depth > 0) {
                    ++position_;
                    closed_ = true;
                    return read;
                }
                ++position_; // an unpaired closing bracket stays as a sign
                read.push_back(Piece::of(Piece::Kind::sign, ")", ")"));
                continue;
            }
            if (character == '^' && !read.empty() && read.back().kind == Piece::Kind::operand) {
                ++position_;
                raise(read.back(), atom(depth));
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(character)) && !read.empty() &&
                read.back().endsInLetterOrGroup) {
                raise(read.back(), atom(depth)); // a raised exponent read on the line
                continue;
            }
            read.push_back(atom(depth));
        }
        // The line ran out. Inside a group this tells atom to keep the opening bracket as a mere
        // sign, and the groups around it, still open too, end the same way.
        closed_ = false;
        return read;
    }

private:
    static void raise(Piece& base, const Piece& exponent) {
        // Braces group the exponent in LaTeX, so its own brackets go, while the input text still
        // needs them: "x^(n+1)" gives "x^{n+1}" and "x^(n+1)".
        const auto& inside = exponent.groupLatex.empty() ? exponent.latex : exponent.groupLatex;
        base.latex += "^{" + inside + "}";
        base.wolfram += "^" + exponent.wolfram;
        // Keeps a digit after the power from being read as a second exponent: in "x^n2" the 2 is a
        // factor.
        base.endsInLetterOrGroup = false;
    }

    Piece atom(int depth) {
        // pieces asks for an atom after a "^" even when that ends the line, so the end must be
        // checked before reading.
        if (position_ >= line_.size()) {
            return Piece::of(Piece::Kind::sign, "", "");
        }
        // Tried before single characters, because these signs are several bytes long and "<="
        // would otherwise split into two signs.
        for (const auto& lookAlike : lookAlikes) {
            if (line_.substr(position_).starts_with(lookAlike.read)) {
                position_ += lookAlike.read.size();
                return Piece::of(Piece::Kind::sign, std::string(lookAlike.latex),
                                 std::string(lookAlike.wolfram));
            }
        }
        const char character = line_[position_];
        if (std::isdigit(static_cast<unsigned char>(character)) || character == '.') {
            const auto start = position_;
            while (position_ < line_.size() &&
                   (std::isdigit(static_cast<unsigned char>(line_[position_])) ||
                    line_[position_] == '.')) {
                ++position_;
            }
            const std::string number(line_.substr(start, position_ - start));
            return Piece::of(Piece::Kind::operand, number, number);
        }
        ++position_;
        if (std::isalpha(static_cast<unsigned char>(character))) {
            const std::string letter(1, character);
            return {Piece::Kind::operand, letter, letter, {}, true};
        }
        if (character == '(' && depth < maximumDepth) {
            // pieces sets closed_ as it returns, after any group nested inside, so the test below
            // speaks of this group. The opening bracket is already consumed, so reading starts
            // inside it.
            const auto inside = joined(pieces(depth + 1));
            if (!closed_) { // the text ended inside the group: no bracket of our own
                return Piece::of(Piece::Kind::sign, "(" + inside.first, "(" + inside.second);
            }
            return {Piece::Kind::operand, "(" + inside.first + ")", "(" + inside.second + ")",
                    inside.first, true};
        }
        if (character == '/') {
            return Piece::of(Piece::Kind::slash, "/", "/");
        }
        const std::string sign(1, character);
        return Piece::of(Piece::Kind::sign, sign, sign);
    }

public:
    /// Steps 3 and 4 done: neighbouring operands make one product, and "a/b" a fraction.
    static std::pair<std::string, std::string> joined(const std::vector<Piece>& read) {
        std::vector<Piece> products;
        for (const auto& piece : read) {
            if (piece.kind == Piece::Kind::operand && !products.empty() &&
                products.back().kind == Piece::Kind::operand) {
                products.back().latex += piece.latex;
                products.back().wolfram += piece.wolfram;
                // The product is no longer a lone group: "(x+1)y/3" must keep its brackets and
                // become "\frac{(x+1)y}{3}".
                products.back().groupLatex.clear();
            } else {
                products.push_back(piece);
            }
        }
        std::string latex;
        std::string wolfram;
        for (std::size_t i = 0; i < products.size(); ++i) {
            // Fractions are taken from left to right over whole products: "3x/4" gives
            // "\frac{3x}{4}", and "a/b/c" gives "\frac{a}{b}/c", since b is already used when the
            // second slash is reached.
            const bool fraction = i + 2 < products.size() &&
                                  products[i].kind == Piece::Kind::operand &&
                                  products[i + 1].kind == Piece::Kind::slash &&
                                  products[i + 2].kind == Piece::Kind::operand;
            if (fraction) {
                const auto side = [](const Piece& piece) {
                    return piece.groupLatex.empty() ? piece.latex : piece.groupLatex;
                };
                latex += "\\frac{" + side(products[i]) + "}{" + side(products[i + 2]) + "}";
                wolfram += products[i].wolfram + "/" + products[i + 2].wolfram;
                // Together with the loop's own step this moves past numerator, slash and
                // denominator.
                i += 2;
                continue;
            }
            latex += products[i].latex;
            wolfram += products[i].wolfram;
        }
        return {latex, wolfram};
    }

private:
    std::string_view line_;
    std::size_t position_ = 0;
    bool closed_ = false; ///< whether the last group read ended at its closing bracket
};

/// Step 1 for one line: without blanks.
std::string withoutBlanks(std::string_view line) {
    std::string kept;
    for (const char character : line) {
        if (!std::isspace(static_cast<unsigned char>(character))) {
            kept += character;
        }
    }
    return kept;
}

} // namespace

RecognisedProblem latexFromText(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string line = withoutBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty()) {
            // The reader holds only a view of the line, so the string must live as long as the
            // reader does.
            LineReader reader(line);
            lines.push_back(LineReader::joined(reader.pieces(0)));
        }
    }
    if (lines.empty()) {
        return {};
    }
    if (lines.size() == 1) {
        return {lines[0].first, lines[0].second};
    }
    // Several lines become the rows of one array, and a comma-separated list in the input text:
    // "x+y=3" above "x-y=1" gives the rows "x+y=3\\x-y=1" and the list "x+y=3, x-y=1".
    RecognisedProblem problem{"\\begin{array}{l}", ""};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        problem.latex += (i > 0 ? "\\\\" : "") + lines[i].first;
        problem.wolfram += (i > 0 ? ", " : "") + lines[i].second;
    }
    problem.latex += "\\end{array}";
    return problem;
}

} // namespace tools
