/*
 * Splits plain-text maths into a tree of nodes, one character at a time. parse() cuts the text
 * into lines and readSegment() walks each one, asking transitionFromNone() or transition() what
 * the next character does. These two only describe a step; readSegment() turns it into leaves and
 * nodes and lets the piece being read grow. When a step opens a bracket whose end is found,
 * readSegment() calls itself on the inside and goes on behind the bracket. State, depth and the
 * current piece belong to one such call, while the text and its bracket pairs are shared with the
 * nested calls.
 */
#include "Velmora/Solving/WolframParser.hpp"

#include "Velmora/Solving/BracketPairs.hpp"
#include "Velmora/Solving/ConstructScanner.hpp"
#include "Velmora/Solving/TextOperations.hpp"

#include <array>

namespace velmora {

namespace {

using SplitState = WolframParser::SplitState;
using SplitTransition = WolframParser::SplitTransition;

// No keyword is the ending of another, so at most one can match at a given character and their
// order here does not matter.
constexpr std::array<std::string_view, 5> keywords = {"integral", "lim", "sum", "sqrt", "log"};

std::unique_ptr<SolutionNode> leaf(std::string value) {
    return std::make_unique<SolutionNode>(std::move(value));
}

// A step with neither text nor node: readSegment() then just adds the character to the piece being
// read.
SplitTransition stay(SplitState state, std::int64_t depth) {
    return SplitTransition{state, depth, std::nullopt, nullptr};
}

// A step that ends the piece: the text becomes a leaf, the optional node follows it, and reading
// restarts in state none at depth 0.
SplitTransition closing(std::string text, std::unique_ptr<SolutionNode> node = nullptr) {
    return SplitTransition{SplitState::none, 0, std::move(text), std::move(node)};
}

} // namespace

// Views into the text are handed to nodes and nested readings, so the string sits behind a shared
// pointer: its address stays fixed, and a node holding the pointer keeps it alive after this
// object is gone.
class WolframParser::Source {
public:
    explicit Source(std::string text)
        : text_(std::make_shared<const std::string>(std::move(text)))
        , pairs_(*text_) {}

    const std::shared_ptr<const std::string>& text() const { return text_; }
    const BracketPairs& pairs() const { return pairs_; }

private:
    // Must stay declared before pairs_, which is built from it: members are initialised in order
    // of declaration.
    std::shared_ptr<const std::string> text_;
    BracketPairs pairs_;
};

class WolframParser::Reading {
public:
    Reading() = default;
    explicit Reading(std::string_view text) { appendText(text); }

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    // Whether the text holds "integral" or "sum": a command head that does goes on after ")".
    bool holdsIntegralOrSum() const { return integralOrSum_; }
    // Whether the text holds a complete sum head (see ConstructScanner::SumHeadCheck).
    bool holdsSumHead() const { return sumHead_.complete(); }

    // Takes one whole character. A keyword can only become complete at its last character, so
    // looking at the end of the text suffices, and the flag stays set afterwards. The sum check is
    // given the text with the character already in it.
    void append(std::string_view character) {
        text_ += character;
        integralOrSum_ = integralOrSum_ || text_.ends_with("integral") || text_.ends_with("sum");
        sumHead_.append(character, text_);
    }

    // Goes character by character, not in one piece: append() looks only at the end of the text,
    // so a "sum" in the middle of a longer piece would otherwise be missed.
    void appendText(std::string_view text) {
        for (std::size_t position = 0; position < text.size();) {
            const std::size_t length = text::characterLength(text, position);
            append(text.substr(position, length));
            position += length;
        }
    }

    // The view must not point into this object's own text, which is cleared before the view is
    // read.
    void assign(std::string_view text) {
        clear();
        appendText(text);
    }

    void clear() {
        text_.clear();
        integralOrSum_ = false;
        sumHead_ = {};
    }

private:
    std::string text_;
    bool integralOrSum_ = false;
    ConstructScanner::SumHeadCheck sumHead_;
};

// rightarrow (10) is the highest value and serves as the upper bound, so 11 and -1 both give
// nullopt. A state added behind it would need this bound moved.
std::optional<WolframParser::SplitState> WolframParser::splitState(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > static_cast<std::int64_t>(SplitState::rightarrow)) {
        return std::nullopt;
    }
    return static_cast<SplitState>(rawValue);
}

WolframParser& WolframParser::shared() {
    static WolframParser instance;
    return instance;
}

bool WolframParser::hasUnclosedBrackets(std::string_view text) {
    return text::hasUnclosedBracket(text);
}

// Only trims and indexes the text; the lines are read later by the function given to the root.
std::unique_ptr<SolutionNode> WolframParser::parse(std::string_view text) const {
    std::string trimmed = text::trimmingBlanks(text);
    // An unclosed bracket at the very start would leave the rest as raw text. Dropping it lets
    // "(x+1" be read as "x+1".
    if (hasUnclosedBrackets(text) && !trimmed.empty() &&
        (trimmed.front() == '{' || trimmed.front() == '(' || trimmed.front() == '[')) {
        trimmed.erase(0, 1);
    }
    const auto source = std::make_shared<const Source>(std::move(trimmed));
    // May run long after parse() has returned, so it holds its own share of the source. It also
    // holds this parser, which must therefore outlive the root.
    auto readLines = [this, source](SolutionNode::ChildSink& sink) {
        const std::string_view whole = *source->text();
        const std::string_view lineBreak = "\\n";
        for (std::size_t start = 0;;) {
            // Without a further break, end is the size of the text and the loop stops after this
            // line. Empty text thus gives one empty line, and a break at the very end gives an
            // empty last line.
            const std::size_t end = std::min(whole.find(lineBreak, start), whole.size());
            const std::string_view line = whole.substr(start, end - start);
            sink.addGroup(line, false, [&](SolutionNode::ChildSink& lineSink) {
                readSegment(*source, line, 0, lineSink);
            });
            if (end == whole.size()) {
                break;
            }
            sink.add(leaf("\\\\"));
            start = end + lineBreak.size();
        }
    };
    return std::make_unique<SolutionNode>(source->text(), *source->text(), std::move(readLines));
}

// The local source goes away on return; the node keeps the text itself through the shared pointer.
std::unique_ptr<SolutionNode> WolframParser::parseSegment(std::string_view text) const {
    const Source source{std::string(text)};
    return parseSegment(source, *source.text(), 0);
}

WolframParser::SplitTransition WolframParser::transitionFromNone(std::string_view character,
                                                                 const std::string& current) const {
    return transitionFromNone(character, Reading(current), 0);
}

WolframParser::SplitTransition WolframParser::transition(SplitState state, std::int64_t depth,
                                                         std::string_view character,
                                                         const std::string& current) const {
    return transition(state, depth, character, Reading(current), 0);
}

std::unique_ptr<SolutionNode> WolframParser::parseSegment(const Source& source,
                                                          std::string_view text, int nesting,
                                                          bool isExponent) const {
    auto node = std::make_unique<SolutionNode>(source.text(), text, isExponent);
    // The function refers to the parameters of this call, so it has to run before the call
    // returns, unlike the one parse() gives to the root.
    node->addChildren(
        [&](SolutionNode::ChildSink& sink) { readSegment(source, text, nesting, sink); },
        source.text());
    return node;
}

void WolframParser::readSegment(const Source& source, std::string_view text, int nesting,
                                SolutionNode::ChildSink& sink) const {
    // The first depth kept raw is 65. This stops the recursion through brackets and also the one
    // through the text before a keyword, which counts as a level too.
    if (nesting > maximumNesting) {
        sink.add(std::make_unique<SolutionNode>(source.text(), text));
        return;
    }

    Reading current;
    SplitState state = SplitState::none;
    std::int64_t depth = 0;

    // Adds the leaf and node of a step taken out of state none (also when state rightarrow
    // hands a character back to it).
    auto applyFromNone = [&](SplitTransition& step, std::string_view character) {
        // With "x log(8)" the step at "g" carries the node for "x " and the text "log". The
        // reading is then replaced by "log", not extended, because it still holds "x lo".
        // Assigning through Reading also sets its integral and sum facts anew.
        if (step.state == SplitState::command && step.text && step.node) {
            // A keyword closed the text before it: that text becomes a node of its own, and
            // the keyword goes on as the command being read.
            current.assign(*step.text);
            sink.add(std::move(step.node));
            step.depth = depth;
            return;
        }
        // The leaf is added even when the piece is empty, as for a bracket at the start of a line.
        if (step.text) {
            sink.add(leaf(*step.text));
            current.clear();
        }
        // A step with a node has already put the character into it ("(", "," or "/"), so adding it
        // to the reading as well would show it twice. Without a node, as for "^" or "<", the
        // character starts the next piece.
        if (step.node) {
            sink.add(std::move(step.node));
        } else {
            current.append(character);
        }
    };

    // A step that ends a piece makes the piece a leaf and starts the reading afresh; any other
    // step adds the character to the reading. Answers whether a piece ended.
    auto endPieceOrAppend = [&](const SplitTransition& step, std::string_view character) {
        if (!step.text) {
            current.append(character);
            return false;
        }
        sink.add(leaf(*step.text));
        current.clear();
        return true;
    };

    for (std::size_t position = 0; position < text.size();) {
        const std::size_t length = text::characterLength(text, position);
        const std::string_view character = text.substr(position, length);
        position += length;

        // The step is worked out before the character joins the reading: the transitions expect
        // the text without it and add it themselves where a piece includes it.
        SplitTransition step = state == SplitState::none
                                   ? transitionFromNone(character, current, nesting)
                                   : transition(state, depth, character, current, nesting);
        // Chooses by the state before the step, since that state decides what the step's text and
        // node mean.
        switch (state) {
        case SplitState::none:
            applyFromNone(step, character);
            break;
        case SplitState::curly:
        case SplitState::square:
        case SplitState::parens:
            // Only an unclosed group is read here (a closed one is passed over below): the
            // rest of the text stays its raw text.
            current.append(character);
            break;
        case SplitState::power:
            // The node here is the "/" that ended the exponent: "x^2/3" gives the leaves "x",
            // "^2", "/" and "3".
            if (endPieceOrAppend(step, character) && step.node) {
                sink.add(std::move(step.node));
            }
            break;
        case SplitState::command:
            endPieceOrAppend(step, character);
            break;
        case SplitState::equals:
            // In "a<b" the "b" shows that "<" stands alone: "<" is added as a leaf and "b" starts
            // the next piece. In "a<=b" the step has a text instead, and "<=" becomes one leaf.
            if (step.node) {
                sink.add(std::move(step.node));
                current.clear();
            }
            endPieceOrAppend(step, character);
            break;
        case SplitState::sum:
            // The character that ends a sum head is not part of it, so it opens the next piece
            // instead of being dropped.
            if (step.text) {
                sink.add(leaf(*step.text));
                current.assign(character);
            } else {
                current.append(character);
            }
            break;
        case SplitState::rightarrow:
            // Only ">" completes an arrow. After another character the "-" was a plain minus,
            // already in the reading, and the character is handled as in state none.
            if (character == ">") {
                sink.add(leaf(step.text.value_or("")));
                current.clear();
                if (step.node) {
                    sink.add(std::move(step.node));
                }
            } else {
                applyFromNone(step, character);
            }
            break;
        case SplitState::comma:
        case SplitState::text:
            break;
        }

        // Must be worked out while state and depth still hold the old values. Requiring a change
        // of state keeps brackets inside an unclosed group from starting a search of their own.
        const bool opensGroup = state != step.state && (step.state == SplitState::curly ||
                                                        step.state == SplitState::square ||
                                                        step.state == SplitState::parens);
        const bool opensExponent = state == SplitState::power && step.state == SplitState::power &&
                                   depth == 0 && step.depth == 1;
        state = step.state;
        depth = step.depth;
        if (!opensGroup && !opensExponent) {
            continue;
        }
        // The group's inside is read by its own node: find where it closes and go on there.
        std::size_t close = std::string_view::npos;
        // The first closing bracket counts here, without regard to nesting: in "{a{b}c}" the
        // inside is "a{b" and reading goes on at "c}".
        if (state == SplitState::curly) {
            close = text.find('}', position);
        } else if (state == SplitState::square) {
            close = text.find(']', position);
        } else {
            close = source.pairs().closing(text, position);
        }
        // No closing bracket: the new state stays, and the next characters go through transition()
        // one by one.
        if (close == std::string_view::npos) {
            continue;
        }
        const std::string_view inside = text.substr(position, close - position);
        if (opensExponent) {
            // The power closes at its ")": "^(" and ")" around a whole exponent make it raised.
            if (current.text() == "^(") {
                // Neither "^(" nor ")" becomes a leaf; the exponent mark on the group stands for
                // them. "x^(n+1)" gives the leaf "x" and a raised group "n+1".
                sink.addGroup(inside, true, [&](SolutionNode::ChildSink& insideSink) {
                    readSegment(source, inside, nesting + 1, insideSink);
                });
            } else {
                // A bracket further into the exponent stays text: "^n(k)" becomes one leaf, with
                // the "(" already in the reading.
                sink.add(leaf(current.text() + std::string(inside) + ")"));
            }
        } else {
            sink.addGroup(inside, false, [&](SolutionNode::ChildSink& insideSink) {
                readSegment(source, inside, nesting + 1, insideSink);
            });
            sink.add(leaf(std::string(1, text[close])));
        }
        // The inside was not stepped through, so the state, depth and reading a closing step would
        // have left are set by hand, and reading goes on behind the bracket.
        current.clear();
        state = SplitState::none;
        depth = 0;
        position = close + 1;
    }
    // The end of the text ends the last piece too, whatever state it was in.
    if (!current.empty()) {
        sink.add(leaf(current.text()));
    }
}

WolframParser::SplitTransition WolframParser::transitionFromNone(std::string_view character,
                                                                 const Reading& reading,
                                                                 int nesting) const {
    const std::string& current = reading.text();
    // In state none the text being read never holds a whole keyword (one ends that state as
    // soon as it is complete), so a keyword can only be the last characters of the text and
    // the character.
    for (const auto keyword : keywords) {
        // Compares the keyword's last character with the new one and the rest of it with the end
        // of the reading. "x lo" followed by "g" matches "log".
        if (character.size() > keyword.size() || !keyword.ends_with(character) ||
            !current.ends_with(keyword.substr(0, keyword.size() - character.size()))) {
            continue;
        }
        // The length of the text before the keyword: for "x lo" and "g" it is 4 + 1 - 3 = 2, which
        // leaves "x ".
        const std::size_t restLength = current.size() + character.size() - keyword.size();
        if (restLength > 0) {
            const Source rest(current.substr(0, restLength));
            return SplitTransition{SplitState::command, 0, std::string(keyword),
                                   parseSegment(rest, *rest.text(), nesting + 1)};
        }
        // With nothing before it the keyword is simply read on. Only such a leading "sum" enters
        // state sum; one after other text goes on as a command.
        return stay(keyword == "sum" ? SplitState::sum : SplitState::command, 0);
    }

    const char first = character.size() == 1 ? character.front() : '\0';
    switch (first) {
    case '{':
        return {SplitState::curly, 1, current, leaf("{")};
    case '[':
        return {SplitState::square, 1, current, leaf("[")};
    case '(':
        return {SplitState::parens, 1, current, leaf("(")};
    case '^':
        return {SplitState::power, 0, current, nullptr};
    case '=':
    case '<':
    case '!':
    case '>':
        return {SplitState::equals, 0, current, nullptr};
    case ',':
    case '/':
        return {SplitState::none, 0, current, leaf(std::string(character))};
    // Could be a minus or the start of "->"; the next character decides.
    case '-':
        return stay(SplitState::rightarrow, 0);
    default:
        return stay(SplitState::none, 0);
    }
}

WolframParser::SplitTransition WolframParser::transition(SplitState state, std::int64_t depth,
                                                         std::string_view character,
                                                         const Reading& reading,
                                                         int nesting) const {
    const std::string& current = reading.text();
    const char c = character.size() == 1 ? character.front() : '\0';
    switch (state) {
    case SplitState::curly:
    case SplitState::square: {
        const char opening = state == SplitState::curly ? '{' : '[';
        const char closingBracket = state == SplitState::curly ? '}' : ']';
        if (c == opening) {
            return stay(state, depth + 1);
        }
        if (c == closingBracket) {
            // The first closing bracket ends the group, however deep.
            return closing(current, leaf(std::string(1, closingBracket)));
        }
        return stay(state, depth);
    }
    case SplitState::parens:
        if (c == '(') {
            return stay(state, depth + 1);
        }
        if (c == ')') {
            // Unlike curly and square brackets, parentheses are counted: in "((a)b)" the first ")"
            // brings the depth from 2 to 1 and the second one closes.
            return depth == 1 ? closing(current, leaf(")")) : stay(state, depth - 1);
        }
        return stay(state, depth);
    case SplitState::power:
        if (c == '(') {
            return stay(state, depth + 1);
        }
        if (c == ')') {
            return depth == 1 ? closing(current + ")") : stay(state, depth - 1);
        }
        // The blank belongs to the exponent's leaf and ends it only outside parentheses, so "^(a
        // b)" is not cut at the blank.
        if (c == ' ' && depth == 0) {
            return closing(current + " ");
        }
        if (c == '/' && depth == 0) {
            return closing(current, leaf("/"));
        }
        return stay(state, depth);
    case SplitState::command:
        if (c == '(') {
            return stay(state, depth + 1);
        }
        if (c == ')') {
            if (depth != 1) {
                return stay(state, depth - 1);
            }
            // An integral or sum can have several bracketed bounds: "integral_(0)^(1) x" runs past
            // both ")" and ends at the blank, while "log(8)" ends at its ")".
            if (reading.holdsIntegralOrSum()) {
                return stay(SplitState::command, 0);
            }
            return closing(current + ")");
        }
        if (c == ' ' && depth == 0) {
            return closing(current + " ");
        }
        return stay(state, depth);
    case SplitState::equals:
        if (c == '=') {
            return closing(current + "=");
        }
        return SplitTransition{SplitState::none, 0, std::nullopt, leaf(current)};
    case SplitState::sum:
        // A blank or "(" may also occur inside the head, so it ends the head only at depth 0 and
        // once the head is complete.
        if ((c == ' ' || c == '(') && depth == 0 && reading.holdsSumHead()) {
            return SplitTransition{SplitState::none, c == '(' ? 1 : 0, current, nullptr};
        }
        if (c == '(') {
            return stay(state, depth + 1);
        }
        if (c == ')') {
            return stay(state, depth - 1);
        }
        return stay(state, depth);
    case SplitState::rightarrow:
        if (c == '>') {
            const std::string arrowText = current + ">";
            // Text before the arrow makes it longer than "->": "x->" gives the leaf "x" and then
            // the node "->". A bare arrow is the text itself and needs no node.
            if (arrowText.size() >= 3) {
                return SplitTransition{SplitState::none, depth,
                                       arrowText.substr(0, arrowText.find("->")), leaf("->")};
            }
            return SplitTransition{SplitState::none, depth, std::string("->"), nullptr};
        }
        return transitionFromNone(character, reading, nesting);
    case SplitState::none:
        return transitionFromNone(character, reading, nesting);
    case SplitState::comma:
    case SplitState::text:
        return stay(state, depth);
    }
    return stay(state, depth);
}

} // namespace velmora
