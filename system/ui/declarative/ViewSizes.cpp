/*
 * Works out how much room the nodes of a built tree ask for; it sets no frames itself. Widths come
 * first: `naturalWidth` goes by content alone, while `heightFor` needs a settled width, because
 * texts wrap and images shrink to it. Both recurse through the children and add each node's
 * padding on the way back. Stacks divide their length through `shareLength`, and the layout calls
 * the same functions, so measured and laid-out sizes agree only as long as both follow the same
 * rules.
 */
#include "system/ui/declarative/ViewSizes.hpp"

#include "system/ui/TextMeasurer.hpp"
#include "system/ui/declarative/ViewStyle.hpp"

#include <algorithm>
#include <limits>

namespace sys::ui::declarative {

namespace {

using Kind = ViewValue::Kind;

// Whether the node takes a share of the room its horizontal stack leaves over.
bool isFlexible(const ViewNode& node) {
    // A frame decides alone, before the kind is looked at: a fixed width rules sharing out, and a
    // maximum width without a fixed one asks for a share.
    if (const auto& frame = node.value->frameValue()) {
        return !frame->width && frame->maxWidth;
    }
    const Kind kind = shownKind(node);
    return kind == Kind::spacer || kind == Kind::textField || kind == Kind::navigationLink;
}

// The lengths of a stack's children along it in `length`: each as long as `asks` says, and the
// ones `shares` picks divide between them what is left after all of them and the spacing.
template <class Shares, class Asks>
std::vector<double> shareLength(const ViewNode& stack, double length, Shares shares, Asks asks) {
    std::vector<double> lengths;
    double used = 0;
    std::size_t sharing = 0;
    for (const ViewNode& child : stack.children) {
        lengths.push_back(asks(child));
        used += lengths.back();
        sharing += shares(child) ? 1 : 0;
    }
    used += spacingBetweenChildren(stack);
    // When the children ask for more than `length`, nothing is left to share and they keep what
    // they asked for, so the stack overflows rather than shrinking them.
    const double spare = std::max(0.0, length - used);
    for (std::size_t i = 0; i < stack.children.size(); ++i) {
        if (shares(stack.children[i])) {
            // `sharing` is at least 1 here, provided `shares` answers the same for a child in both
            // loops.
            lengths[i] += spare / static_cast<double>(sharing);
        }
    }
    return lengths;
}

// The width of the value's string on one line in its font.
double oneLineWidth(const ViewValue& value) {
    return TextMeasurer::current()
        .measure(AttributedString(value.string()), fontOf(value), 0, 1)
        .width;
}

// The width the node asks for in a horizontal stack.
double naturalWidth(const ViewNode& node) {
    const ViewValue& value = *node.value;
    // Half of the left and right padding together, so `2 * p` is right for uneven sides too: 4 and
    // 12 give 8, then 16.
    const double p = horizontalPadding(value) / 2;
    if (value.frameValue() && value.frameValue()->width) {
        return *value.frameValue()->width + 2 * p;
    }
    switch (value.kind()) {
    case Kind::text:
        return oneLineWidth(value) + 2 * p;
    case Kind::button:
        if (value.hasLabelView()) {
            return naturalWidth(node.children.front()) + 2 * p;
        }
        return oneLineWidth(value) + 32 + 2 * p;
    case Kind::symbolImage:
        // A symbol is as wide as its line height, the same length `heightFor` uses, which gives it
        // a square.
        return TextMeasurer::current().lineHeight(fontOf(value)) + 2 * p;
    case Kind::vstack: {
        double width = 0;
        for (const ViewNode& child : node.children) {
            width = std::max(width, naturalWidth(child));
        }
        return width + 2 * p;
    }
    case Kind::progressView:
        return 20 + 2 * p;
    case Kind::image:
        return (value.imageValue() ? value.imageValue()->size().width : 0) + 2 * p;
    case Kind::environmentReader:
    case Kind::wrapper:
        return naturalWidth(node.children.front()) + 2 * p;
    case Kind::hstack: {
        double width = 0;
        for (const ViewNode& child : node.children) {
            width += naturalWidth(child);
        }
        return width + spacingBetweenChildren(node) + 2 * p;
    }
    default:
        // The kinds left here are those `fillsWidth` accepts by kind. They add nothing to the
        // natural width of a stack around them; a new kind needs a decision in both switches.
        return 0;
    }
}

// Whether the node takes the whole width it is offered rather than its natural width.
bool fillsWidth(const ViewNode& node) {
    if (const auto& frame = node.value->frameValue()) {
        if (frame->width || frame->maxWidth) {
            // A maximum width counts as filling: the node is given the whole room and `layOut`
            // then caps and centres it. A frame with heights only falls through to the kind.
            return !frame->width;
        }
    }
    switch (node.value->kind()) {
    case Kind::environmentReader:
    case Kind::wrapper:
        return fillsWidth(node.children.front());
    case Kind::vstack:
    case Kind::hstack:
        return std::any_of(node.children.begin(), node.children.end(), fillsWidth);
    case Kind::spacer:
    case Kind::list:
    case Kind::form:
    case Kind::section:
    case Kind::toggle:
    case Kind::textField:
    case Kind::navigationLink:
    case Kind::hosted:
        return true;
    default:
        return false;
    }
}

} // namespace

// Looks through nested readers and wrappers to the first node that shows something itself; each of
// them must have a child, as `front()` is undefined on an empty vector.
ViewValue::Kind shownKind(const ViewNode& node) {
    const Kind kind = node.value->kind();
    return kind == Kind::environmentReader || kind == Kind::wrapper
               ? shownKind(node.children.front())
               : kind;
}

ViewNode& shownNode(ViewNode& node) {
    const Kind kind = node.value->kind();
    return kind == Kind::environmentReader || kind == Kind::wrapper
               ? shownNode(node.children.front())
               : node;
}

double horizontalPadding(const ViewValue& value) {
    return value.paddingValue().left + value.paddingValue().right;
}

double verticalPadding(const ViewValue& value) {
    return value.paddingValue().top + value.paddingValue().bottom;
}

double spacingBetweenChildren(const ViewNode& stack) {
    // The count is unsigned, so it is raised to 1 before the subtraction; an empty stack would
    // otherwise wrap round to a huge number. Three children at spacing 8 give 16.
    return stack.value->spacing() *
           static_cast<double>(std::max<std::size_t>(stack.children.size(), 1) - 1);
}

std::vector<double> stackWidths(const ViewNode& stack, double width) {
    return shareLength(stack, width, isFlexible, [](const ViewNode& child) {
        // Flexible children ask for 0 and so end up equally wide. In width 300 with spacing 10, a
        // text of 80 leaves 200, and a text field and a link get 100 each.
        return isFlexible(child) ? 0 : naturalWidth(child);
    });
}

bool fillsStackHeight(const ViewNode& node) {
    if (const auto& frame = node.value->frameValue()) {
        return !frame->height && frame->maxHeight;
    }
    const Kind kind = node.value->kind();
    if (kind == Kind::environmentReader || kind == Kind::wrapper) {
        return fillsStackHeight(node.children.front());
    }
    if (kind == Kind::vstack) {
        return std::any_of(node.children.begin(), node.children.end(), fillsStackHeight);
    }
    return kind == Kind::spacer || kind == Kind::list || kind == Kind::form || kind == Kind::hosted;
}

Size fittingSize(const ViewNode& node, const Size& room) {
    // The width must be settled before the height: a text naturally 500 wide in a room of 320 gets
    // 320, and its height is that of the lines wrapped at 320.
    const double width = fillsWidth(node) ? room.width : std::min(room.width, naturalWidth(node));
    const double height =
        fillsStackHeight(node) ? room.height : std::min(room.height, heightFor(node, width));
    return Size{width, height};
}

std::vector<double> stackHeights(const ViewNode& stack, const Size& size) {
    // Unlike in `stackWidths`, sharing children first get their own height and then a share on
    // top. In 500 without spacing, a list of 200 and a spacer leave 300, so they become 350 and
    // 150.
    return shareLength(stack, size.height, fillsStackHeight,
                       [&size](const ViewNode& child) { return heightFor(child, size.width); });
}

double heightFor(const ViewNode& node, double width) {
    const ViewValue& value = *node.value;
    const double inner = std::max(0.0, width - horizontalPadding(value));
    const TextMeasurer& measurer = TextMeasurer::current();
    if (value.frameValue() && value.frameValue()->height) {
        // A fixed height leaves the padding out, so it is added around it; the content is not
        // measured at all.
        return *value.frameValue()->height + verticalPadding(value);
    }
    double height = 0;
    switch (value.kind()) {
    case Kind::text:
        height = measurer.measure(AttributedString(value.string()), fontOf(value), inner, 0).height;
        break;
    case Kind::button:
    case Kind::navigationLink:
        if (value.hasLabelView()) {
            // Takes off the same chevron room as `layOutContent`, so the label wraps at the width
            // it is later given.
            height = heightFor(node.children.front(), inner - chevronRoom(value));
        } else {
            height = std::max(rowHeight, measurer.lineHeight(fontOf(value)) + 16);
        }
        break;
    case Kind::symbolImage:
        height = measurer.lineHeight(fontOf(value));
        break;
    case Kind::toggle:
    case Kind::textField:
        height = rowHeight;
        break;
    case Kind::progressView:
        height = 20;
        break;
    case Kind::image:
        if (const auto& image = value.imageValue(); image && image->size().width > 0) {
            // Scales down to the width but never up: an image of 400 by 200 is 50 high at width
            // 100 and stays 200 high at width 800. The check above keeps a zero width out of the
            // division.
            height = image->size().height * std::min(1.0, inner / image->size().width);
        }
        break;
    case Kind::spacer:
        break;
    case Kind::hosted:
        height = node.view->sizeThatFits(Size{inner, std::numeric_limits<double>::max()}).height;
        break;
    case Kind::environmentReader:
    case Kind::wrapper:
        height = heightFor(node.children.front(), inner);
        break;
    case Kind::vstack:
        for (const ViewNode& child : node.children) {
            height += heightFor(child, inner);
        }
        height += spacingBetweenChildren(node);
        break;
    case Kind::hstack: {
        // A child's height depends on its share of the width, so the widths are divided first and
        // the tallest child sets the height.
        const std::vector<double> widths = stackWidths(node, inner);
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            height = std::max(height, heightFor(node.children[i], widths[i]));
        }
        break;
    }
    case Kind::list:
    case Kind::form:
    case Kind::section:
        if (value.kind() == Kind::section) {
            height += sectionHeaderHeight(value);
        }
        for (const ViewNode& child : node.children) {
            // Mirrors `layOutList`: sections take the full width, other rows are inset on both
            // sides, more or less depending on the card. If the two differ, rows no longer fit the
            // height measured here.
            height +=
                shownKind(child) == Kind::section
                    ? heightFor(child, inner)
                    : listRowHeight(heightFor(child, inner - 2 * textInset(node.card != nullptr)));
        }
        break;
    }
    return height + verticalPadding(value);
}

} // namespace sys::ui::declarative
