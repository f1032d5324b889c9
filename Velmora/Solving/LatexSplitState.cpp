#include "Velmora/Solving/LatexSplitState.hpp"

#include "Velmora/Solving/BracketPairs.hpp"
#include "Velmora/Solving/TextOperations.hpp"

#include <algorithm>
#include <memory>
#include <string>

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

// A backslash and one or more letters.
bool isCommandName(std::string_view text) {
    return text.size() > 1 && text.front() == '\\' &&
           std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

void emit(Node::ChildSink& sink, std::string value) {
    sink.add(std::make_unique<Node>(std::move(value)));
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
        // The depth tells whether anything follows the command's backslash yet: a backslash
        // right after it makes the row break "\\", one after a command's name starts the next
        // command.
        if (c == '\\' && depth > 0) {
            return {LatexSplitState::command, 0, LatexSplitAction::startCommand};
        }
        if (c == '\\' || c == ' ') {
            return {LatexSplitState::none, 0, LatexSplitAction::endCommand};
        }
        return {state, 1, LatexSplitAction::append};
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

// The text a token tree is read from, shared by the tree's group nodes.
struct TreeSource {
    explicit TreeSource(std::string_view source)
        : text(std::make_shared<const std::string>(source))
        , pairs(*text) {}

    std::shared_ptr<const std::string> text;
    BracketPairs pairs;
};

bool isGroup(LatexSplitState state) {
    return state == LatexSplitState::curly || state == LatexSplitState::square ||
           state == LatexSplitState::paren;
}

// Hands the pieces of `text`, a piece of the source, to `sink`. The text read since the last piece
// was emitted
// (`acc`) is always the stretch from `accBegin` to the character being read.
void readTree(const TreeSource& source, std::string_view text, int nesting, Node::ChildSink& sink) {
    std::size_t accBegin = 0;
    LatexSplitState state = LatexSplitState::none;
    int depth = 0;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        const std::size_t length = text::characterLength(text, position);
        const std::string_view character = text.substr(position, length);
        const std::string_view acc = text.substr(accBegin, start - accBegin);
        position += length;

        const LatexSplitStep step = latexNextSplitState(state, depth, character);
        switch (step.action) {
        case LatexSplitAction::append:
            break;
        case LatexSplitAction::closePiece:
            emit(sink, std::string(acc));
            emit(sink, std::string(character));
            accBegin = position;
            break;
        case LatexSplitAction::startCommand:
            // A command's bare name ends with a blank, as it would before a blank ("\\sin\\cos"
            // reads as "\\sin \\cos").
            emit(sink, isCommandName(acc) ? std::string(acc) + " " : std::string(acc));
            accBegin = start;
            break;
        case LatexSplitAction::endCommand:
            // The backslash that ends a command does not start the next one: "\\" becomes
            // the leaf "\\ ".
            emit(sink, std::string(acc) + (character == "\\" ? "\\ " : " "));
            accBegin = position;
            break;
        case LatexSplitAction::closeGroup:
            // Groups are passed over whole below, so only a group that never closes is read
            // here, and it has no closing character.
            break;
        }
        state = step.state;
        depth = step.depth;
        if (step.action != LatexSplitAction::closePiece || !isGroup(state)) {
            continue;
        }
        // A group that closes becomes a subtree read from its own inside; one that does not
        // stays raw text up to the end.
        const std::size_t close = source.pairs.closing(text, position);
        if (close == std::string_view::npos) {
            continue;
        }
        const std::string_view inside = text.substr(position, close - position);
        if (nesting < maximumLatexNesting) {
            sink.addGroup(inside, [&source, inside, nesting](Node::ChildSink& insideSink) {
                readTree(source, inside, nesting + 1, insideSink);
            });
        } else {
            emit(sink, std::string(inside));
        }
        emit(sink, std::string(1, text[close]));
        position = close + 1;
        accBegin = position;
        state = LatexSplitState::none;
        depth = 0;
    }
    emit(sink, std::string(text.substr(accBegin)));
}

} // namespace

std::unique_ptr<Node> buildExpressionTree(std::string_view text) {
    const auto source = std::make_shared<const TreeSource>(text);
    return std::make_unique<Node>(source->text, *source->text, [source](Node::ChildSink& sink) {
        readTree(*source, *source->text, 0, sink);
    });
}

} // namespace velmora
