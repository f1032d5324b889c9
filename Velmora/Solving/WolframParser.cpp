#include "Velmora/Solving/WolframParser.hpp"

#include "Velmora/Solving/ConstructScanner.hpp"
#include "Velmora/Solving/TextOperations.hpp"

#include <array>

namespace velmora {

namespace {

using SplitState = WolframParser::SplitState;
using SplitTransition = WolframParser::SplitTransition;

constexpr std::array<std::string_view, 5> keywords = {"integral", "lim", "sum", "sqrt", "log"};

std::unique_ptr<SolutionNode> leaf(std::string value) {
    return std::make_unique<SolutionNode>(std::move(value));
}

SplitTransition stay(SplitState state, std::int64_t depth) {
    return SplitTransition{state, depth, std::nullopt, nullptr};
}

SplitTransition closing(std::string text, std::unique_ptr<SolutionNode> node = nullptr) {
    return SplitTransition{SplitState::none, 0, std::move(text), std::move(node)};
}

bool startsExponentGroup(std::string_view text) {
    return text.size() >= 3 && text[0] == '^' && text[1] == '(' && text.back() == ')';
}

} // namespace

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

std::unique_ptr<SolutionNode> WolframParser::parse(std::string_view text) const {
    std::string trimmed = text::trimmingBlanks(text);
    if (hasUnclosedBrackets(text) && !trimmed.empty() &&
        (trimmed.front() == '{' || trimmed.front() == '(' || trimmed.front() == '[')) {
        trimmed.erase(0, 1);
    }
    auto root = std::make_unique<SolutionNode>(trimmed);
    const auto lines = text::split(trimmed, "\\n");
    for (std::size_t index = 0; index < lines.size(); ++index) {
        root->addChild(parseSegment(lines[index], 0));
        if (index + 1 < lines.size()) {
            root->addChild(leaf("\\\\"));
        }
    }
    return root;
}

std::unique_ptr<SolutionNode> WolframParser::parseSegment(std::string_view text) const {
    return parseSegment(text, 0);
}

WolframParser::SplitTransition WolframParser::transitionFromNone(std::string_view character,
                                                                 const std::string& current) const {
    return transitionFromNone(character, current, 0);
}

WolframParser::SplitTransition WolframParser::transition(SplitState state, std::int64_t depth,
                                                         std::string_view character,
                                                         const std::string& current) const {
    return transition(state, depth, character, current, 0);
}

std::unique_ptr<SolutionNode> WolframParser::parseSegment(std::string_view text, int nesting,
                                                          bool isExponent) const {
    auto node = std::make_unique<SolutionNode>(std::string(text), isExponent);
    if (nesting > maximumNesting) {
        node->addChild(leaf(std::string(text)));
        return node;
    }

    std::string current;
    SplitState state = SplitState::none;
    std::int64_t depth = 0;

    // Adds the leaf and node of a step taken out of state none (also when state rightarrow
    // hands a character back to it).
    auto applyFromNone = [&](SplitTransition& step, std::string_view character) {
        if (step.state == SplitState::command && step.text && step.node) {
            // A keyword closed the text before it: that text becomes a node of its own, and
            // the keyword goes on as the command being read.
            current = *step.text;
            node->addChild(std::move(step.node));
            step.depth = depth;
            return;
        }
        if (step.text) {
            node->addChild(leaf(*step.text));
            current.clear();
        }
        if (step.node) {
            node->addChild(std::move(step.node));
        } else {
            current += character;
        }
    };

    for (std::size_t position = 0; position < text.size();) {
        const std::size_t length = text::characterLength(text, position);
        const std::string_view character = text.substr(position, length);
        position += length;

        SplitTransition step = state == SplitState::none
                                   ? transitionFromNone(character, current, nesting)
                                   : transition(state, depth, character, current, nesting);
        switch (state) {
        case SplitState::none:
            applyFromNone(step, character);
            break;
        case SplitState::curly:
        case SplitState::square:
        case SplitState::parens:
            if (step.text && step.node) {
                node->addChild(parseSegment(*step.text, nesting + 1));
                node->addChild(std::move(step.node));
                current.clear();
            } else {
                current += character;
            }
            break;
        case SplitState::power:
            if (step.text) {
                const std::string& piece = *step.text;
                if (startsExponentGroup(piece)) {
                    node->addChild(
                        parseSegment(piece.substr(2, piece.size() - 3), nesting + 1, true));
                } else {
                    node->addChild(leaf(piece));
                }
                current.clear();
                if (step.node) {
                    node->addChild(std::move(step.node));
                }
            } else {
                current += character;
            }
            break;
        case SplitState::command:
            if (step.text) {
                node->addChild(leaf(*step.text));
                current.clear();
            } else {
                current += character;
            }
            break;
        case SplitState::equals:
            if (step.node) {
                node->addChild(std::move(step.node));
                current.clear();
            }
            if (step.text) {
                node->addChild(leaf(*step.text));
                current.clear();
            } else {
                current += character;
            }
            break;
        case SplitState::sum:
            if (step.text) {
                node->addChild(leaf(*step.text));
                current = character;
            } else {
                current += character;
            }
            break;
        case SplitState::rightarrow:
            if (character == ">") {
                node->addChild(leaf(step.text.value_or("")));
                current.clear();
                if (step.node) {
                    node->addChild(std::move(step.node));
                }
            } else {
                applyFromNone(step, character);
            }
            break;
        case SplitState::comma:
        case SplitState::text:
            break;
        }
        state = step.state;
        depth = step.depth;
    }
    if (!current.empty()) {
        node->addChild(leaf(current));
    }
    return node;
}

WolframParser::SplitTransition WolframParser::transitionFromNone(std::string_view character,
                                                                 const std::string& current,
                                                                 int nesting) const {
    const std::string candidate = current + std::string(character);
    // In state none the text being read never holds a whole keyword (one ends that state as
    // soon as it is complete), so a keyword can only be the candidate's last characters.
    for (const auto keyword : keywords) {
        if (!candidate.ends_with(keyword)) {
            continue;
        }
        const std::string rest = candidate.substr(0, candidate.size() - keyword.size());
        if (!rest.empty()) {
            return SplitTransition{SplitState::command, 0, std::string(keyword),
                                   parseSegment(rest, nesting + 1)};
        }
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
    case '-':
        return stay(SplitState::rightarrow, 0);
    default:
        return stay(SplitState::none, 0);
    }
}

WolframParser::SplitTransition WolframParser::transition(SplitState state, std::int64_t depth,
                                                         std::string_view character,
                                                         const std::string& current,
                                                         int nesting) const {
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
            const std::string head = current + ")";
            if (text::contains(head, "integral") || text::contains(head, "sum")) {
                return stay(SplitState::command, 0);
            }
            return closing(head);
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
        if ((c == ' ' || c == '(') && depth == 0 && current.size() <= maximumSumHeadLength &&
            ConstructScanner::SumHeadCheck::holds(current)) {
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
            if (arrowText.size() >= 3) {
                return SplitTransition{SplitState::none, depth,
                                       arrowText.substr(0, arrowText.find("->")), leaf("->")};
            }
            return SplitTransition{SplitState::none, depth, std::string("->"), nullptr};
        }
        return transitionFromNone(character, current, nesting);
    case SplitState::none:
        return transitionFromNone(character, current, nesting);
    case SplitState::comma:
    case SplitState::text:
        return stay(state, depth);
    }
    return stay(state, depth);
}

} // namespace velmora
