#include "Velmora/Solving/StackedFractions.hpp"

#include "Velmora/Solving/TextOperations.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace velmora {

namespace {

// Fractions inside a fraction inside a fraction at most.
constexpr int deepestFraction = 3;
// Bracket levels kept track of; what lies deeper is copied as it stands, so that the working set
// stays bounded however deep a text nests its brackets.
constexpr std::size_t deepestLevel = 256;

constexpr std::array<std::string_view, 4> textCommands = {"\\text", "\\mathrm", "\\textrm",
                                                          "\\mbox"};
constexpr std::array<std::string_view, 16> functionCommands = {
    "\\sin",    "\\cos",  "\\tan",  "\\cot",  "\\sec", "\\csc", "\\arcsin", "\\arccos",
    "\\arctan", "\\sinh", "\\cosh", "\\tanh", "\\log", "\\ln",  "\\exp",    "\\lim"};
// Commands that stand between operands rather than for one.
constexpr std::array<std::string_view, 12> operatorCommands = {
    "\\times", "\\cdot",       "\\pm",        "\\mp", "\\leq", "\\geq",
    "\\neq",   "\\rightarrow", "\\leftarrow", "\\le", "\\ge",  "\\quad"};

bool isRunCharacter(char character) {
    return text::isAsciiLetter(character) || (character >= '0' && character <= '9') ||
           character == '.';
}

template <std::size_t size>
bool isAmong(std::string_view word, const std::array<std::string_view, size>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

char closerOf(char opener) {
    return opener == '(' ? ')' : opener == '[' ? ']' : '}';
}

enum class OperandKind { run, command, function, group, fraction };

// A piece of the output that can stand above or below a fraction bar.
struct Operand {
    Operand(std::size_t start, std::size_t end, OperandKind kind, int fractionDepth = 0)
        : start(start)
        , end(end)
        , kind(kind)
        , fractionDepth(fractionDepth) {}

    std::size_t start;
    std::size_t end;
    OperandKind kind;
    int fractionDepth;
    // Set when the operand is one group in round brackets and nothing else: the brackets only
    // group it, and its inside lies between these positions.
    std::optional<std::pair<std::size_t, std::size_t>> groupInside;
    bool lettersOnly = false;
};

// One bracket level of the text: the operands read in it and the division waiting for its
// denominator.
struct Level {
    char closer = 0;
    std::size_t opening = 0;     // where the bracket stands in the output
    bool attachesToLast = false; // the group belongs to the operand before it
    std::optional<Operand> last;
    bool attachNext = false; // a "^" or "_" waits for what it raises or lowers
    std::optional<Operand> numerator;
    std::size_t slashEnd = 0;
    int fractionDepth = 0;
};

class Rewriter {
public:
    explicit Rewriter(std::string_view latex)
        : input_(latex) {
        out_.reserve(latex.size() + latex.size() / 4);
        levels_.push_back(Level{});
    }

    std::string run() {
        while (position_ < input_.size()) {
            step();
        }
        // Groups never closed end with the text; only the innermost division can still be
        // completed, since the others would span the unclosed bracket.
        finishDivision(levels_.back());
        return std::move(out_);
    }

private:
    Level& level() { return levels_.back(); }

    void step() {
        const char character = input_[position_];
        if (untrackedDepth_ > 0) {
            copyUntracked(character);
        } else if (character == ' ') {
            out_ += character;
            ++position_;
        } else if (character == '\\') {
            readBackslash();
        } else if (character == '(' || character == '[' || character == '{') {
            open(character);
        } else if (character == ')' || character == ']' || character == '}') {
            close(character);
        } else if (character == '^' || character == '_') {
            const bool raises = level().last.has_value();
            if (!raises) {
                endOperands();
            }
            out_ += character;
            ++position_;
            level().attachNext = raises;
        } else if (character == '/') {
            divide();
        } else if (isRunCharacter(character)) {
            readRun();
        } else {
            endOperands();
            out_ += character;
            ++position_;
        }
    }

    void readBackslash() {
        std::size_t end = position_ + 1;
        while (end < input_.size() && text::isAsciiLetter(input_[end])) {
            ++end;
        }
        if (end == position_ + 1) {
            // An escaped character or a line break: no operand.
            end = std::min(end + 1, input_.size());
            endOperands();
            out_.append(input_.substr(position_, end - position_));
            position_ = end;
            return;
        }
        const std::string_view name = input_.substr(position_, end - position_);
        if (isAmong(name, textCommands)) {
            endOperands();
            copyTextGroup(end);
            return;
        }
        if (isAmong(name, operatorCommands)) {
            endOperands();
            out_.append(name);
            position_ = end;
            return;
        }
        const OperandKind kind =
            isAmong(name, functionCommands) ? OperandKind::function : OperandKind::command;
        beginOperand();
        const std::size_t start = out_.size();
        out_.append(name);
        position_ = end;
        addOperand(Operand{start, out_.size(), kind});
    }

    // Copies a text command and its braced argument from `from` on as they are.
    void copyTextGroup(std::size_t from) {
        std::size_t end = from;
        while (end < input_.size() && input_[end] == ' ') {
            ++end;
        }
        if (end < input_.size() && input_[end] == '{') {
            int depth = 0;
            for (; end < input_.size(); ++end) {
                if (input_[end] == '\\') {
                    ++end;
                    continue;
                }
                depth += input_[end] == '{' ? 1 : input_[end] == '}' ? -1 : 0;
                if (depth == 0) {
                    ++end;
                    break;
                }
            }
        }
        end = std::min(end, input_.size());
        out_.append(input_.substr(position_, end - position_));
        position_ = end;
    }

    void readRun() {
        std::size_t end = position_;
        while (end < input_.size() && isRunCharacter(input_[end])) {
            ++end;
        }
        const std::string_view run = input_.substr(position_, end - position_);
        beginOperand();
        const std::size_t start = out_.size();
        out_.append(run);
        position_ = end;
        Operand operand{start, out_.size(), OperandKind::run};
        operand.lettersOnly = std::all_of(run.begin(), run.end(), text::isAsciiLetter);
        addOperand(operand);
    }

    // Inside brackets deeper than the levels kept: the characters as they stand, until the
    // bracket that went too deep closes; the group then counts as no operand.
    void copyUntracked(char character) {
        const std::size_t length =
            character == '\\' ? std::min<std::size_t>(2, input_.size() - position_) : 1;
        out_.append(input_.substr(position_, length));
        position_ += length;
        if (character == '(' || character == '[' || character == '{') {
            ++untrackedDepth_;
        } else if (character == ')' || character == ']' || character == '}') {
            --untrackedDepth_;
        }
    }

    void open(char opener) {
        if (levels_.size() >= deepestLevel) {
            endOperands();
            out_ += opener;
            ++position_;
            untrackedDepth_ = 1;
            return;
        }
        const Level& outer = level();
        const bool attaches =
            outer.attachNext ||
            (outer.last && outer.last->end == out_.size() && opener == '(' &&
             outer.last->lettersOnly) ||
            (outer.last && opener == '(' && outer.last->kind == OperandKind::function) ||
            (outer.last && opener == '{' &&
             (outer.last->kind == OperandKind::command ||
              outer.last->kind == OperandKind::function));
        if (!attaches) {
            beginOperand();
        }
        Level inner;
        inner.closer = closerOf(opener);
        inner.opening = out_.size();
        inner.attachesToLast = attaches;
        out_ += opener;
        ++position_;
        levels_.push_back(inner);
    }

    void close(char closer) {
        if (levels_.size() == 1 || level().closer != closer) {
            endOperands();
            out_ += closer;
            ++position_;
            return;
        }
        finishDivision(level());
        const Level inner = level();
        levels_.pop_back();
        out_ += closer;
        ++position_;
        Operand group{inner.opening, out_.size(), OperandKind::group, inner.fractionDepth};
        if (closer == ')') {
            group.groupInside = std::pair{inner.opening + 1, out_.size() - 1};
        }
        if (inner.attachesToLast && level().last) {
            extendLast(level(), group);
            return;
        }
        addOperand(group);
    }

    void divide() {
        Level& current = level();
        finishDivision(current);
        if (!current.last || current.attachNext) {
            endOperands();
            out_ += '/';
            ++position_;
            return;
        }
        current.numerator = current.last;
        current.last.reset();
        out_ += '/';
        ++position_;
        current.slashEnd = out_.size();
    }

    // An operand begins that belongs to none before it: a division waiting for it has its
    // denominator already, and is finished.
    void beginOperand() {
        Level& current = level();
        if (current.attachNext) {
            return;
        }
        finishDivision(current);
    }

    // The last operand of `current` runs on over `part`, which a "^" or "_" raised or lowered.
    static void extendLast(Level& current, const Operand& part) {
        Operand& last = *current.last;
        last.end = part.end;
        last.groupInside.reset();
        last.lettersOnly = false;
        last.fractionDepth = std::max(last.fractionDepth, part.fractionDepth);
        current.attachNext = false;
    }

    void addOperand(const Operand& operand) {
        Level& current = level();
        if (current.attachNext && current.last) {
            extendLast(current, operand);
            return;
        }
        current.attachNext = false;
        current.last = operand;
    }

    // Something that is no operand: the operands before it are complete.
    void endOperands() {
        Level& current = level();
        finishDivision(current);
        current.last.reset();
        current.numerator.reset();
        current.attachNext = false;
    }

    // Writes the waiting division of `current` as a fraction once its denominator is there,
    // when only blanks follow it.
    void finishDivision(Level& current) {
        if (!current.numerator) {
            return;
        }
        if (!current.last || current.last->start < current.slashEnd) {
            return; // the denominator is still to come
        }
        const Operand numerator = *current.numerator;
        current.numerator.reset();
        const Operand denominator = *current.last;
        const std::string_view tail = std::string_view(out_).substr(denominator.end);
        const int depth = std::max(numerator.fractionDepth, denominator.fractionDepth) + 1;
        if (depth > deepestFraction || tail.find_first_not_of(' ') != std::string_view::npos) {
            return;
        }
        std::string fraction = "\\frac{";
        fraction.append(inside(numerator));
        fraction += "}{";
        fraction.append(inside(denominator));
        fraction += '}';
        fraction.append(tail);
        out_.resize(numerator.start);
        out_ += fraction;
        Operand made{numerator.start, numerator.start + fraction.size() - tail.size(),
                     OperandKind::fraction, depth};
        current.last = made;
        current.fractionDepth = std::max(current.fractionDepth, depth);
    }

    std::string_view inside(const Operand& operand) const {
        const std::string_view whole(out_);
        std::size_t start = operand.start;
        std::size_t end = operand.end;
        if (operand.groupInside) {
            start = operand.groupInside->first;
            end = operand.groupInside->second;
        }
        const std::string_view piece = whole.substr(start, end - start);
        const auto first = piece.find_first_not_of(' ');
        if (first == std::string_view::npos) {
            return {};
        }
        return piece.substr(first, piece.find_last_not_of(' ') - first + 1);
    }

    std::string_view input_;
    std::size_t position_ = 0;
    std::string out_;
    std::vector<Level> levels_;
    std::size_t untrackedDepth_ = 0;
};

} // namespace

std::string stackedFractions(std::string_view latex) {
    if (latex.find('/') == std::string_view::npos) {
        return std::string(latex);
    }
    return Rewriter(latex).run();
}

} // namespace velmora
