#include "Velmora/Solving/TrigGroup.hpp"

#include "Velmora/Solving/Node.hpp"
#include "Velmora/Solving/TextOperations.hpp"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

// The operators that end the argument of a trigonometric function, in the order in which they
// are tried for cutting the argument off.
constexpr std::array<std::string_view, 8> argumentEnds = {"=", "-",     "+",     ">",
                                                          "<", "\\geq", "\\leq", "\\neq"};

bool endsArgument(std::string_view value) {
    for (const auto command : {"\\div", "\\times", "\\leq", "\\geq", "\\neq"}) {
        if (text::contains(value, command)) {
            return true;
        }
    }
    return value.find_first_of("+-=><") != std::string_view::npos;
}

bool holdsBracket(std::string_view text) {
    return text.find_first_of("({[}])") != std::string_view::npos;
}

} // namespace

void TrigGroup::add(const Node& node) {
    if (levels_.empty()) {
        levels_.emplace_back();
    }
    if (!node.isLeaf()) {
        // A subtree is written in plain-input form into the group itself, also while an inner
        // group is open.
        levels_.front().out += node.wolframInputString();
        return;
    }
    const std::string& value = node.value();
    std::size_t depth = 0;
    for (;; ++depth) {
        Level& level = levels_[depth];
        const bool innerOpen = depth + 1 < levels_.size();
        if (!Node::isTrigCommand(value) && !innerOpen) {
            break;
        }
        if (level.out.empty()) {
            level.out += value;
            return;
        }
        if (!innerOpen) {
            levels_.emplace_back();
        }
    }

    Level& level = levels_[depth];
    if (value == "^" || level.inPower) {
        level.out += value;
        level.inPower = value != "}";
    } else {
        if (!endsArgument(value)) {
            level.argument += value;
        } else {
            const auto cut =
                std::find_if(argumentEnds.begin(), argumentEnds.end(),
                             [&](std::string_view end) { return text::contains(value, end); });
            if (cut != argumentEnds.end()) {
                for (const auto& part : text::split(value, *cut)) {
                    if (!part.empty()) {
                        level.argument += part;
                        break;
                    }
                }
            }
            level.ended = true;
        }
        level.out += value;
    }
    // An inner group whose argument has ended is written into the group around it.
    if (depth > 0 && level.ended) {
        std::string inner = text(false, depth).value_or("");
        levels_.pop_back();
        levels_.back().out += inner;
    }
}

std::optional<std::string> TrigGroup::text(bool final) const {
    return text(final, 0);
}

std::optional<std::string> TrigGroup::text(bool final, std::size_t from) const {
    // From the innermost open group outwards: each ends its own text, then takes the text of
    // the group inside it.
    std::optional<std::string> inner;
    for (std::size_t depth = levels_.size(); depth-- > from;) {
        const Level& level = levels_[depth];
        if (!final && !level.ended) {
            inner.reset();
            continue;
        }
        std::string out = level.out;
        if (!holdsBracket(level.argument)) {
            const std::string argument = text::trimmingBlanks(level.argument);
            if (!argument.empty()) {
                out = text::replacingAll(out, argument, "(" + argument + ")");
            }
        }
        inner = out + inner.value_or("");
    }
    return inner;
}

} // namespace velmora
