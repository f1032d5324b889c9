#include "Velmora/Solving/LatexSplitState.hpp"

#include "Velmora/Solving/TextOperations.hpp"

#include <string>
#include <utility>

namespace velmora {

namespace {

char single(std::string_view character) {
    return character.size() == 1 ? character.front() : '\0';
}

char closingOf(LatexSplitState state) {
    switch (state) {
    case LatexSplitState::curly:
        return '}';
    case LatexSplitState::square:
        return ']';
    case LatexSplitState::paren:
        return ')';
    default:
        return '\0';
    }
}

char openingOf(LatexSplitState state) {
    switch (state) {
    case LatexSplitState::curly:
        return '{';
    case LatexSplitState::square:
        return '[';
    case LatexSplitState::paren:
        return '(';
    default:
        return '\0';
    }
}

void emit(Node& root, std::string value) {
    Node::attach(std::make_unique<Node>(std::move(value)), root);
}

} // namespace

LatexSplitStep latexOpeningSplitState(std::string_view character) {
    switch (single(character)) {
    case '{':
        return {LatexSplitState::curly, 1, LatexSplitAction::closePiece};
    case '[':
        return {LatexSplitState::square, 1, LatexSplitAction::closePiece};
    case '(':
        return {LatexSplitState::paren, 1, LatexSplitAction::closePiece};
    case '\\':
        return {LatexSplitState::command, 0, LatexSplitAction::startCommand};
    case '^':
    case '=':
        return {LatexSplitState::none, 0, LatexSplitAction::closePiece};
    default:
        return {LatexSplitState::none, 0, LatexSplitAction::append};
    }
}

LatexSplitStep latexNextSplitState(LatexSplitState state, int depth, std::string_view character) {
    const char c = single(character);
    if (state == LatexSplitState::none) {
        return latexOpeningSplitState(character);
    }
    if (state == LatexSplitState::command) {
        if (c == '\\' || c == ' ') {
            return {LatexSplitState::none, 0, LatexSplitAction::endCommand};
        }
        return {state, depth, LatexSplitAction::append};
    }
    if (c == openingOf(state)) {
        return {state, depth + 1, LatexSplitAction::append};
    }
    if (c == closingOf(state)) {
        if (depth == 1) {
            return {LatexSplitState::none, 0, LatexSplitAction::closeGroup};
        }
        return {state, depth - 1, LatexSplitAction::append};
    }
    return {state, depth, LatexSplitAction::append};
}

namespace {

std::unique_ptr<Node> buildTree(std::string_view text, int nesting) {
    auto root = std::make_unique<Node>(std::string(text));
    std::string acc;
    LatexSplitState state = LatexSplitState::none;
    int depth = 0;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t length = text::characterLength(text, position);
        const std::string_view character = text.substr(position, length);
        position += length;

        const LatexSplitStep step = latexNextSplitState(state, depth, character);
        switch (step.action) {
        case LatexSplitAction::append:
            acc += character;
            break;
        case LatexSplitAction::closePiece:
            emit(*root, std::move(acc));
            emit(*root, std::string(character));
            acc.clear();
            break;
        case LatexSplitAction::startCommand:
            emit(*root, std::exchange(acc, std::string(1, '\\')));
            break;
        case LatexSplitAction::endCommand:
            // The backslash that ends a command does not start the next one: "\\" becomes
            // the leaf "\\ ".
            emit(*root, acc + (character == "\\" ? "\\ " : " "));
            acc.clear();
            break;
        case LatexSplitAction::closeGroup:
            if (nesting < maximumLatexNesting) {
                Node::attach(buildTree(acc, nesting + 1), *root);
            } else {
                emit(*root, std::move(acc));
            }
            emit(*root, std::string(character));
            acc.clear();
            break;
        }
        state = step.state;
        depth = step.depth;
    }
    emit(*root, std::move(acc));
    return root;
}

} // namespace

std::unique_ptr<Node> buildExpressionTree(std::string_view text) {
    return buildTree(text, 0);
}

} // namespace velmora
