#include "Velmora/Solving/SolutionNode.hpp"

#include "Velmora/Solving/ConstructScanner.hpp"
#include "Velmora/Solving/ParserUtilities.hpp"
#include "Velmora/Solving/ProseWords.hpp"
#include "Velmora/Solving/TextOperations.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

namespace velmora {

namespace {

std::vector<std::pair<std::string, std::string>> makeConvertDict() {
    const std::vector<std::pair<std::string, std::string>> special = {
        {"infinity", "\\infty"},  {"\\n", "\\\\"},
        {"->", " \\rightarrow "}, {"<-", " \\leftarrow "},
        {"!=", " \\neq"},         {">=", " \\geq"},
        {"<=", " \\leq"},         {"verepsilon", "\\varepsilon"},
        {"Sigma:", "\\Sigma"},
    };
    const std::vector<std::string> keys = {
        "arcsin",  "arccos",     "arctan", "sinh",   "cosh",     "tanh",     "cot",     "sec",
        "csc",     "sin",        "cos",    "tan",    "infinity", "\\n",      "pi",      "->",
        "<-",      "!=",         ">=",     "<=",     "alpha",    "beta",     "gamma",   "delta",
        "epsilon", "verepsilon", "zeta",   "eta",    "theta",    "vartheta", "kappa",   "lambda",
        "mu",      "nu",         "xi",     "varpi",  "rho",      "varrho",   "sigma",   "varsigma",
        "tau",     "upsilon",    "phi",    "varphi", "chi",      "psi",      "omega",   "Gamma",
        "Delta",   "Theta",      "Lambda", "Xi",     "Pi",       "Sigma:",   "Upsilon", "Phi",
        "Psi",     "Omega",
    };
    std::vector<std::pair<std::string, std::string>> dict;
    for (const auto& key : keys) {
        const auto found = std::find_if(special.begin(), special.end(),
                                        [&](const auto& entry) { return entry.first == key; });
        dict.emplace_back(key, found != special.end() ? found->second : "\\" + key);
    }
    return dict;
}

// The table's entries, longest key first, so that "arcsin" wins over "sin" at the same place.
const std::vector<std::pair<std::string, std::string>>& entriesLongestFirst() {
    static const auto entries = [] {
        auto sorted = SolutionNode::convertDict();
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return a.first.size() > b.first.size();
        });
        return sorted;
    }();
    return entries;
}

// For each first byte, the entries whose key starts with it, longest key first: a place of a
// text is compared only with the keys that can stand there.
const std::array<std::vector<std::size_t>, 256>& entriesByFirstByte() {
    static const auto table = [] {
        std::array<std::vector<std::size_t>, 256> byFirst;
        const auto& entries = entriesLongestFirst();
        for (std::size_t index = 0; index < entries.size(); ++index) {
            byFirst[static_cast<unsigned char>(entries[index].first.front())].push_back(index);
        }
        return byFirst;
    }();
    return table;
}

const std::unordered_map<std::string, std::string>& convertLookup() {
    static const std::unordered_map<std::string, std::string> lookup(
        SolutionNode::convertDict().begin(), SolutionNode::convertDict().end());
    return lookup;
}

// A control word ("\times"), such as the step reader puts in place of a multiplication sign.
bool isControlWord(std::string_view word) {
    return word.size() >= 2 && word.front() == '\\' &&
           std::all_of(word.begin() + 1, word.end(), text::isAsciiLetter);
}

// LaTeX ends a control word at the first character that is not a letter, so a letter written
// right after a piece that ends with one ("\leq" and "y") needs a blank between them.
bool endsWithControlWord(std::string_view piece) {
    std::size_t letters = 0;
    while (letters < piece.size() && text::isAsciiLetter(piece[piece.size() - 1 - letters])) {
        ++letters;
    }
    return letters > 0 && letters < piece.size() && piece[piece.size() - 1 - letters] == '\\';
}

// The characters that are plain text in the answer service's notation but have a meaning of
// their own in LaTeX, and the "_" that text mode refuses, get a backslash, unless they have one.
std::string escapedSpecials(std::string_view text, std::string_view specials) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (specials.find(text[index]) != std::string_view::npos &&
            (index == 0 || text[index - 1] != '\\')) {
            escaped += '\\';
        }
        escaped += text[index];
    }
    return escaped;
}

constexpr std::string_view latexSpecials = "$%&#";

// Appends `piece` with every "->" written as "\rightarrow".
void appendWithArrows(std::string& latex, std::string_view piece) {
    std::size_t start = 0;
    for (std::size_t found = piece.find("->"); found != std::string_view::npos;
         found = piece.find("->", start)) {
        latex.append(piece.substr(start, found - start));
        latex += "\\rightarrow";
        start = found + 2;
        if (start < piece.size() && text::isAsciiLetter(piece[start])) {
            latex += ' ';
        }
    }
    latex.append(piece.substr(start));
}

// Where a piece written from `start` on meets the text before it: a "-" and a ">" that meet
// are an arrow too, and a letter that meets a control word is kept apart from it.
void joinPieces(std::string& latex, std::size_t start) {
    if (start == 0 || start >= latex.size()) {
        return;
    }
    constexpr std::string_view arrow = "\\rightarrow";
    if (latex[start - 1] == '-' && latex[start] == '>') {
        latex.replace(start - 1, 2, arrow);
        start += arrow.size() - 1;
        if (start >= latex.size()) {
            return;
        }
    }
    // No command of the renderers is longer than this; a longer run of letters is no command.
    constexpr std::size_t longestCommand = 16;
    const std::string_view before = std::string_view(latex).substr(
        start - std::min(start, longestCommand + 1), std::min(start, longestCommand + 1));
    if (text::isAsciiLetter(latex[start]) && endsWithControlWord(before)) {
        latex.insert(start, 1, ' ');
    }
}

// A key that begins or ends with a letter only counts where it is not part of a longer word.
bool isWholeWordAt(std::string_view text, std::size_t position, std::string_view key) {
    if (text::isAsciiLetter(key.front()) && position > 0 &&
        text::isAsciiLetter(text[position - 1])) {
        return false;
    }
    const std::size_t end = position + key.size();
    return !(text::isAsciiLetter(key.back()) && end < text.size() &&
             text::isAsciiLetter(text[end]));
}

// The inside of `text` when it is one group in round brackets ("(x + 1)"), else `text`.
std::string_view withoutGroupingBrackets(std::string_view text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
        return text;
    }
    int depth = 0;
    for (std::size_t index = 0; index + 1 < text.size(); ++index) {
        depth += text[index] == '(' ? 1 : text[index] == ')' ? -1 : 0;
        if (depth == 0) {
            return text; // the first bracket closes before the end: "(a)(b)"
        }
    }
    return depth == 1 ? text.substr(1, text.size() - 2) : text;
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& SolutionNode::convertDict() {
    static const auto dict = makeConvertDict();
    return dict;
}

// Adds what a reader gives to a node's children; a group becomes a node of its own, with the
// children its reader gives.
class SolutionNode::ChildAdder final : public ChildSink {
public:
    ChildAdder(const SolutionNode& parent, std::vector<std::unique_ptr<SolutionNode>>& children,
               std::shared_ptr<const std::string> source)
        : parent_(parent)
        , children_(children)
        , source_(std::move(source)) {}

    void add(std::unique_ptr<SolutionNode> child) override {
        if (!child || child->value_.empty()) {
            return;
        }
        child->parent_ = &parent_;
        children_.push_back(std::move(child));
    }

    void addGroup(std::string_view value, bool isExponent, const Reader& readChildren) override {
        if (value.empty()) {
            return;
        }
        auto group = std::make_unique<SolutionNode>(source_, value, isExponent);
        group->addChildren(readChildren, source_);
        add(std::move(group));
    }

private:
    const SolutionNode& parent_;
    std::vector<std::unique_ptr<SolutionNode>>& children_;
    std::shared_ptr<const std::string> source_;
};

// Renders the children handed to it, one after the other, into one LaTeX buffer for the whole
// tree; nothing of a child is kept once it is written.
class SolutionNode::LatexWriter final : public ChildSink {
public:
    LatexWriter(const SolutionNode& renderer, std::string& latex)
        : renderer_(renderer)
        , latex_(latex) {}

    void add(std::unique_ptr<SolutionNode> child) override {
        if (child) {
            write(*child);
        }
    }

    void addGroup(std::string_view value, bool isExponent, const Reader& readChildren) override {
        write(value, isExponent, [&](LatexWriter& inner) { readChildren(inner); });
    }

    void write(const SolutionNode& node) {
        write(node.value_.view(), node.isExponent_,
              [&](LatexWriter& inner) { node.readChildren(inner); });
    }

private:
    // A child with `value` (a child with an empty value is no child): an exponent is its
    // children's LaTeX raised, a child with children their LaTeX, and a leaf its own LaTeX.
    void write(std::string_view value, bool isExponent,
               const std::function<void(LatexWriter&)>& writeChildren) {
        if (value.empty()) {
            return;
        }
        ++written_;
        const std::size_t start = latex_.size();
        LatexWriter inner(renderer_, latex_);
        if (isExponent) {
            latex_ += " ^{";
            writeChildren(inner);
            latex_ += "}";
        } else {
            writeChildren(inner);
            if (inner.written_ == 0) {
                appendWithArrows(latex_, renderer_.leafLatex(value));
            }
        }
        joinPieces(latex_, start);
    }

    const SolutionNode& renderer_;
    std::string& latex_;
    std::size_t written_ = 0;
};

SolutionNode::SolutionNode(std::string value, bool isExponent)
    : value_(std::move(value))
    , isExponent_(isExponent) {}

SolutionNode::SolutionNode(std::shared_ptr<const std::string> source, std::string_view piece,
                           bool isExponent)
    : value_(std::move(source), piece)
    , isExponent_(isExponent) {}

SolutionNode::SolutionNode(std::shared_ptr<const std::string> source, std::string_view piece,
                           ChildSink::Reader readChildren)
    : value_(source, piece)
    , reader_(std::make_unique<const ChildReader<ChildSink>>(std::move(readChildren),
                                                             std::move(source))) {}

const std::vector<std::unique_ptr<SolutionNode>>& SolutionNode::children() const {
    readChildrenOnce();
    return children_;
}

void SolutionNode::readChildrenOnce() const {
    if (reader_) {
        ChildAdder adder(*this, children_, reader_->source());
        reader_->readOnce(adder);
    }
}

void SolutionNode::readChildren(LatexWriter& sink) const {
    if (reader_) {
        reader_->read(sink);
        return;
    }
    for (const auto& child : children_) {
        sink.write(*child);
    }
}

void SolutionNode::addChild(std::unique_ptr<SolutionNode> child) {
    readChildrenOnce();
    reader_.reset();
    ChildAdder(*this, children_, nullptr).add(std::move(child));
}

void SolutionNode::addChildren(const ChildSink::Reader& read,
                               const std::shared_ptr<const std::string>& source) {
    readChildrenOnce();
    reader_.reset();
    ChildAdder adder(*this, children_, source);
    read(adder);
}

std::string SolutionNode::toLatex() const {
    std::string latex;
    LatexWriter writer(*this, latex);
    readChildren(writer);
    return latex;
}

std::string SolutionNode::leafLatex(std::string_view raw) const {
    const std::string value = escapedSpecials(raw, latexSpecials);
    if (text::contains(value, "lim")) {
        return limitLatex(value);
    }
    if (text::contains(value, "integral")) {
        return integralLatex(value);
    }
    if (text::contains(value, "sum")) {
        return sumLatex(value);
    }
    if (text::contains(value, "sqrt")) {
        return sqrtLatex(value);
    }
    if (text::contains(value, "log")) {
        return logLatex(value);
    }
    if (text::contains(value, "^")) {
        return powerLatex(value);
    }
    return textLatex(value);
}

std::string SolutionNode::limitLatex(std::string_view value) const {
    std::string arrow = " \\rightarrow ";
    auto groups = ConstructScanner::limitGroups(value, "->");
    if (groups.empty()) {
        arrow = " \\leftarrow ";
        groups = ConstructScanner::limitGroups(value, "<-");
    }
    if (groups.size() < 5) {
        return std::string(value);
    }
    const auto& g = groups;
    std::string latex = "\\lim _ {" + converted(g[2]) + arrow + converted(g[4]) + "} ";
    if (g.size() == 7) {
        latex += converted(g[6]);
    }
    return latex;
}

std::string SolutionNode::integralLatex(std::string_view value) const {
    if (value == "integral ") {
        return "\\int ";
    }
    if (!ConstructScanner::holdsOneIntegralMatch(value)) {
        return std::string(value);
    }
    const auto groups = ParserUtilities::shared().regexMatches(PATTERN_INTEGRAL, value);
    if (!groups || groups->size() != 5) {
        return std::string(value);
    }
    const auto& g = *groups;
    return "\\int  _ {" + converted(g[2]) + "} ^ {" + converted(g[4]) + "} ";
}

std::string SolutionNode::sumLatex(std::string_view value) const {
    const auto g = ConstructScanner::sumGroups(value);
    if (g.size() != 7) {
        return std::string(value);
    }
    return "\\sum  _ {" + converted(g[2]) + " = " + converted(g[4]) + "} ^ {" + converted(g[6]) +
           "} ";
}

std::string SolutionNode::sqrtLatex(std::string_view value) const {
    const auto& utilities = ParserUtilities::shared();
    if (!utilities.hasMatch(PATTERN_SQRT, value)) {
        return std::string(value);
    }
    const auto groups = utilities.regexMatches(PATTERN_SQRT, value);
    if (!groups || groups->size() != 2) {
        return std::string(value);
    }
    // The radical's bar groups its inside, so brackets that only group it are dropped.
    return " \\sqrt {" + converted(withoutGroupingBrackets((*groups)[1])) + "}";
}

std::string SolutionNode::logLatex(std::string_view value) const {
    const auto& utilities = ParserUtilities::shared();
    if (!utilities.hasMatch(PATTERN_LOG, value)) {
        return std::string(value);
    }
    const auto groups = utilities.regexMatches(PATTERN_LOG, value);
    if (!groups || groups->size() != 2) {
        return std::string(value);
    }
    return " \\log {" + converted((*groups)[1]) + "}";
}

std::string SolutionNode::powerLatex(std::string_view value) const {
    if (!ConstructScanner::holdsOnePowerMatch(value)) {
        return std::string(value);
    }
    const auto groups = ParserUtilities::shared().regexMatches(PATTERN_POWER, value);
    if (!groups || groups->size() != 5) {
        return std::string(value);
    }
    const auto& g = *groups;
    return " ^{" + converted(g[1]) + "}" + " " + g[2] + g[3] + g[4];
}

SolutionNode::Conversion SolutionNode::convert(std::string_view input) const {
    // One pass from left to right: at each place the longest key that stands there as a whole
    // word is replaced, so keys inside other keys ("sin" in "arcsin", "eta" in "theta") and
    // inside ordinary words are left alone. A key that the text already holds as a command
    // ("\pi") is not replaced anywhere.
    const auto& entries = entriesLongestFirst();
    const auto& byFirst = entriesByFirstByte();
    std::vector<bool> enabled;
    enabled.reserve(entries.size());
    for (const auto& [key, latex] : entries) {
        enabled.push_back(!text::contains(input, "\\" + key));
    }

    Conversion result;
    result.text.reserve(input.size());
    std::size_t position = 0;
    bool afterCommand = false;
    while (position < input.size()) {
        bool replaced = false;
        for (const std::size_t index : byFirst[static_cast<unsigned char>(input[position])]) {
            const auto& [key, latex] = entries[index];
            if (enabled[index] && input.compare(position, key.size(), key) == 0 &&
                isWholeWordAt(input, position, key)) {
                position += key.size();
                result.text += latex;
                afterCommand = endsWithControlWord(latex);
                replaced = true;
                break;
            }
        }
        if (replaced) {
            result.changed = true;
        } else {
            const char character = input[position++];
            if (afterCommand && text::isAsciiLetter(character)) {
                result.text += ' ';
            }
            result.text += character;
            afterCommand = false;
        }
    }
    return result;
}

std::string SolutionNode::textLatex(std::string_view value) const {
    const auto& lookup = convertLookup();
    std::string latex;
    bool wasText = false;
    text::forEachWordBetweenBlanks(value, [&](std::string_view piece) {
        const std::string word(piece);
        if (word.empty()) {
            latex += ' ';
        }
        const auto found = lookup.find(word);
        const auto command = found != lookup.end() ? std::optional(found->second)
                             : isControlWord(word) ? std::optional(word)
                                                   : operatorNameLatex(word);
        if (command) {
            if (wasText) {
                latex += "\\ ";
            }
            latex += ' ' + *command;
            wasText = false;
        } else if (isProseWord(word)) {
            latex += " \\text {" + escapedSpecials(word, "_") + "}";
            wasText = true;
        } else {
            if (wasText && !word.empty()) {
                latex += "\\ ";
                wasText = false;
            }
            latex += ' ' + word;
        }
    });
    return latex;
}

} // namespace velmora
