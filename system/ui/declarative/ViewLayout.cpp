#include "system/ui/declarative/ViewLayout.hpp"

#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/declarative/ViewSizes.hpp"
#include "system/ui/declarative/ViewStyle.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sys::ui::declarative {

namespace {

using Kind = ViewValue::Kind;

TextAlignment textAlignment(HorizontalAlignment alignment) {
    switch (alignment) {
    case HorizontalAlignment::leading:
        return TextAlignment::left;
    case HorizontalAlignment::trailing:
        return TextAlignment::right;
    case HorizontalAlignment::center:
        break;
    }
    return TextAlignment::center;
}

// Children one below the other, as wide as `inner`; spacers and lists share the height the others
// leave, and without any the children sit in the middle. Texts line up with the stack's alignment.
void layOutVerticalStack(ViewNode& node, const Rect& inner) {
    const ViewValue& value = *node.value;
    const std::vector<double> heights = stackHeights(node, inner.size);
    double y = inner.minY();
    if (std::none_of(node.children.begin(), node.children.end(), fillsStackHeight)) {
        double used = 0;
        for (const double h : heights) {
            used += h;
        }
        used += spacingBetweenChildren(node);
        y += std::max(0.0, inner.height() - used) / 2;
    }
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        ViewNode& child = node.children[i];
        layOut(child, Rect{{inner.minX(), y}, {inner.width(), heights[i]}});
        if (auto* label = dynamic_cast<Label*>(child.view.get())) {
            label->setTextAlignment(textAlignment(value.alignment()));
        }
        y += heights[i] + value.spacing();
    }
}

// Children side by side at the widths `stackWidths` gives them, centred across `inner` and each
// centred down it.
void layOutHorizontalStack(ViewNode& node, const Rect& inner) {
    const ViewValue& value = *node.value;
    const std::vector<double> widths = stackWidths(node, inner.width());
    double used = spacingBetweenChildren(node);
    for (const double w : widths) {
        used += w;
    }
    double x = inner.minX() + std::max(0.0, inner.width() - used) / 2;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        ViewNode& child = node.children[i];
        const double h = std::min(inner.height(), heightFor(child, widths[i]));
        layOut(child, Rect{{x, inner.minY() + (inner.height() - h) / 2}, {widths[i], h}});
        x += widths[i] + value.spacing();
    }
}

// A section's header (none for a section without a title), then the rows one under the other, each
// inset from the sides and centred in its row height, with a hairline under each row that another
// row follows, from the rows' leading edge to the list's (or the card's) trailing edge; a section
// among the rows takes the full width on the list's background unless it sets its own, and in a
// form its rows stand on a rounded card inset from the sides. A button that is a row draws its
// title from the leading edge.
void layOutList(ViewNode& node, const Rect& inner) {
    const bool onCard = node.card != nullptr;
    const double inset = textInset(onCard);
    double y = inner.minY();
    if (node.header) {
        node.header->setHidden(node.value->string().empty());
        node.header->setFrame(
            Rect{{inner.minX() + inset, y + 14}, {inner.width() - 2 * inset, 20}});
        y += sectionHeaderHeight(*node.value);
    }
    const double rowsTop = y;
    const double lineEnd = onCard ? inner.maxX() - rowInset : inner.maxX();
    const double hairline = 1 / Screen::main().scale();
    std::size_t separator = 0;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        ViewNode& child = node.children[i];
        if (shownKind(child) == Kind::section) {
            const double h = heightFor(child, inner.width());
            layOut(child, Rect{{inner.minX(), y}, {inner.width(), h}});
            child.view->setBackgroundColor(
                child.value->backgroundValue().value_or(listBackground(node.value->kind())));
            y += h;
            continue;
        }
        if (auto* button = dynamic_cast<Button*>(shownNode(child).view.get())) {
            button->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
        }
        const double content = heightFor(child, inner.width() - 2 * inset);
        const double row = listRowHeight(content);
        layOut(child, Rect{{inner.minX() + inset, y + (row - content) / 2},
                           {inner.width() - 2 * inset, content}});
        y += row;
        if (separator < node.separators.size() && i + 1 < node.children.size() &&
            shownKind(node.children[i + 1]) != Kind::section) {
            node.separators[separator++]->setFrame(
                Rect{{inner.minX() + inset, y - hairline},
                     {std::max(0.0, lineEnd - inner.minX() - inset), hairline}});
        }
    }
    if (onCard) {
        node.card->setHidden(y <= rowsTop);
        node.card->setFrame(
            Rect{{inner.minX() + rowInset, rowsTop}, {inner.width() - 2 * rowInset, y - rowsTop}});
    }
}

// A view with content of its own keeps the padded frame; a label view fills its button, up to a
// link's chevron at the trailing edge.
void layOutContent(ViewNode& node, const Rect& frame, const Rect& inner) {
    const ViewValue& value = *node.value;
    if (value.paddingValue() != EdgeInsets{}) {
        node.view->setFrame(
            Rect{{frame.minX() + inner.minX(), frame.minY() + inner.minY()}, inner.size});
    }
    if (value.hasLabelView()) {
        const double chevron = chevronRoom(value);
        layOut(node.children.front(),
               Rect{{0, 0}, {std::max(0.0, inner.width() - chevron), inner.height()}});
        if (node.header) {
            node.header->setFrame(Rect{{inner.width() - chevron, 0}, {chevron, inner.height()}});
        }
    }
}

// The title on the left and the switch, 51 by 31, at the trailing edge, centred down the row.
void layOutToggle(ViewNode& node, const Rect& inner) {
    auto& label = *node.view->subviews()[0];
    auto& control = *node.view->subviews()[1];
    label.setFrame(Rect{{inner.minX(), inner.minY()}, {inner.width() - 51 - 8, inner.height()}});
    control.setFrame(Rect{
        {inner.minX() + inner.width() - 51, inner.minY() + (inner.height() - 31) / 2}, {51, 31}});
}

// `size` in the middle of `room`.
Rect centred(const Size& size, const Rect& room) {
    return Rect{{room.minX() + (room.width() - size.width) / 2,
                 room.minY() + (room.height() - size.height) / 2},
                size};
}

// The length a frame gives along one direction in `offered`: its fixed length, or up to its
// maximum, or all of it; `padding` lies around the frame.
double frameLength(const std::optional<double>& fixed, const std::optional<double>& maximum,
                   double offered, double padding) {
    if (fixed) {
        return std::min(offered, *fixed + padding);
    }
    if (maximum) {
        return std::min(offered, *maximum + padding);
    }
    return offered;
}

} // namespace

void layOut(ViewNode& node, const Rect& offered) {
    const ViewValue& value = *node.value;
    const EdgeInsets& p = value.paddingValue();
    // A view with a frame sits in the middle of the room it is offered.
    Rect frame = offered;
    if (const auto& sizes = value.frameValue()) {
        frame = centred(Size{frameLength(sizes->width, sizes->maxWidth, offered.width(),
                                         horizontalPadding(value)),
                             frameLength(sizes->height, sizes->maxHeight, offered.height(),
                                         verticalPadding(value))},
                        offered);
    }
    node.view->setFrame(frame);
    const Rect inner = Rect{{p.left, p.top},
                            {std::max(0.0, frame.width() - horizontalPadding(value)),
                             std::max(0.0, frame.height() - verticalPadding(value))}};
    switch (value.kind()) {
    case Kind::text:
    case Kind::button:
    case Kind::navigationLink:
    case Kind::textField:
    case Kind::image:
    case Kind::symbolImage:
    case Kind::progressView:
    case Kind::hosted:
        layOutContent(node, frame, inner);
        break;
    case Kind::toggle:
        layOutToggle(node, inner);
        break;
    case Kind::vstack:
        layOutVerticalStack(node, inner);
        break;
    case Kind::hstack:
        layOutHorizontalStack(node, inner);
        break;
    case Kind::list:
    case Kind::form:
    case Kind::section:
        layOutList(node, inner);
        break;
    case Kind::environmentReader:
        layOut(node.children.front(), inner);
        break;
    case Kind::wrapper:
        layOut(node.children.front(),
               centred(fittingSize(node.children.front(), inner.size), inner));
        break;
    case Kind::spacer:
        break;
    }
    if (node.overlay) {
        const Rect bounds = node.view->bounds();
        layOut(*node.overlay, centred(fittingSize(*node.overlay, bounds.size), bounds));
    }
}

void layOutScreen(ViewNode& root, const View& host) {
    const EdgeInsets safe = host.safeAreaInsets();
    const Rect bounds = host.bounds();
    const Rect safeArea{{bounds.minX() + safe.left, bounds.minY() + safe.top},
                        {std::max(0.0, bounds.width() - safe.left - safe.right),
                         std::max(0.0, bounds.height() - safe.top - safe.bottom)}};
    switch (shownKind(root)) {
    case Kind::text:
    case Kind::image:
    case Kind::symbolImage:
    case Kind::progressView: {
        const Rect room = root.value->ignoresSafeAreaValue() ? bounds : safeArea;
        layOut(root, centred(fittingSize(root, room.size), room));
        return;
    }
    default:
        layOut(root, safeArea);
        return;
    }
}

void extendUnderSafeArea(ViewNode& node, const View& host) {
    if (node.value->ignoresSafeAreaValue()) {
        const EdgeInsets safe = host.safeAreaInsets();
        const Rect bounds = host.bounds();
        const Rect at = node.view->convert(node.view->bounds(), &host);
        // How far each edge that reaches the safe area's edge moves out to the screen's.
        const auto reaches = [](double edge, double safeEdge) {
            return std::abs(edge - safeEdge) < 0.5;
        };
        const double top = reaches(at.minY(), bounds.minY() + safe.top) ? safe.top : 0;
        const double left = reaches(at.minX(), bounds.minX() + safe.left) ? safe.left : 0;
        const double bottom = reaches(at.maxY(), bounds.maxY() - safe.bottom) ? safe.bottom : 0;
        const double right = reaches(at.maxX(), bounds.maxX() - safe.right) ? safe.right : 0;
        const Rect frame = node.view->frame();
        layOut(node, Rect{{frame.minX() - left, frame.minY() - top},
                          {frame.width() + left + right, frame.height() + top + bottom}});
    }
    for (ViewNode& child : node.children) {
        extendUnderSafeArea(child, host);
    }
    if (node.overlay) {
        extendUnderSafeArea(*node.overlay, host);
    }
}

} // namespace sys::ui::declarative
