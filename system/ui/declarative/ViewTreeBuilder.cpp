/*
 * Walks a tree of view values from the top down and gives each value a node holding the view made
 * for it. For every value, `build` first works out the environment and text-field options that
 * hold there, then makes the bare view, applies the modifiers, and adds the views of the children,
 * the list decorations and the overlay on top, in that order. Disabling comes last, since it works
 * on the finished subtree. Environment and options travel down as copies, so what one branch sets
 * never reaches its siblings. Handlers capture copies of actions and bindings, so a press needs
 * nothing from the value tree.
 */
#include "system/ui/declarative/ViewTreeBuilder.hpp"

#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TableView.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/declarative/SymbolImageView.hpp"
#include "system/ui/declarative/ViewSizes.hpp"
#include "system/ui/declarative/ViewStyle.hpp"

#include <optional>

namespace sys::ui::declarative {

namespace {

using Kind = ViewValue::Kind;

// The fallback for labels, symbols, field texts and link titles whose value sets no foreground
// colour; plain button titles fall back to `accent` instead.
const Color primaryText = Color::dynamic(Color::black(), Color::white());
const Color accent = Color::sRGB(0, 0.48, 1, 1);

std::shared_ptr<Label> makeLabel(const ViewValue& value, const std::string& text) {
    auto label = make<Label>();
    label->setText(text);
    // Zero means no limit on lines, so a long text wraps instead of being cut off after its first
    // line.
    label->setNumberOfLines(0);
    label->setFont(fontOf(value));
    label->setTextColor(value.foregroundColorValue().value_or(primaryText));
    return label;
}

// A button drawn as its label view, or else titled `title` in the value's font and colour
// (`color` when it sets none). A label view fills the button from its leading edge and takes no
// touches, so a tap anywhere on it reaches the button.
std::shared_ptr<Button> makeButton(const ViewValue& value, const std::string& title,
                                   const Color& color) {
    auto button = make<Button>();
    // The label itself is the value's only child, which `build` adds as a subview later; title,
    // colour and font are left out here, as the child draws itself with its own.
    if (value.hasLabelView()) {
        button->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
        return button;
    }
    button->setTitle(title, normalState);
    button->setTitleColor(value.foregroundColorValue().value_or(color), normalState);
    button->titleLabel()->setFont(fontOf(value));
    return button;
}

// A disabled view takes no touches, nor does anything in it; its controls look disabled.
void disable(View& view) {
    view.setUserInteractionEnabled(false);
    if (auto* control = dynamic_cast<Control*>(&view)) {
        control->setEnabled(false);
    }
    // Goes through the subviews present at the time of the call, so it must run after they are
    // added. The descent is also what reaches a toggle's switch, as the toggle's own view is a
    // plain row and no `Control`.
    for (const std::shared_ptr<View>& subview : view.subviews()) {
        disable(*subview);
    }
}

// The text-field options a view sets for itself and everything below it.
struct FieldOptions {
    // An option left unset means that neither this view nor one above it chose a value; the field
    // then keeps its own default.
    std::optional<TextAutocapitalizationType> autocapitalization;
    std::optional<bool> autocorrectionDisabled;
    std::optional<TextFieldStyle> style;

    // The innermost setting wins, option by option. The tests ask whether an option is set, not
    // what it holds: with autocorrection disabled on a form and `disableAutocorrection(false)` on
    // one field in it, that field gets false and its neighbours keep true.
    FieldOptions below(const ViewValue& value) const {
        FieldOptions options = *this;
        if (value.autocapitalizationValue()) {
            options.autocapitalization = value.autocapitalizationValue();
        }
        if (value.autocorrectionDisabled()) {
            options.autocorrectionDisabled = value.autocorrectionDisabled();
        }
        if (value.textFieldStyleValue()) {
            options.style = value.textFieldStyleValue();
        }
        return options;
    }

    void applyTo(TextField& field) const {
        if (autocapitalization) {
            field.setAutocapitalizationType(*autocapitalization);
        }
        if (autocorrectionDisabled) {
            field.setAutocorrectionType(*autocorrectionDisabled ? TextAutocorrectionType::no
                                                                : TextAutocorrectionType::yes);
        }
        // `automatic` and `plain` both remove the border here, while an unset style leaves the
        // field's border as it was made.
        if (style) {
            field.setBorderStyle(*style == TextFieldStyle::roundedBorder
                                     ? TextBorderStyle::roundedRect
                                     : TextBorderStyle::none);
        }
    }
};

// Makes the view of `node.value` alone, without its children: the view, and a link's chevron.
void makeView(ViewNode& node, const PushScreen& push, const Environment& environment,
              const FieldOptions& options, HostedViews& hosted) {
    const ViewValue& value = *node.value;
    switch (value.kind()) {
    case Kind::text:
        node.view = makeLabel(value, value.string());
        break;
    case Kind::image: {
        auto imageView = make<ImageView>(value.imageValue());
        imageView->setContentMode(ContentMode::scaleAspectFit);
        node.view = imageView;
        break;
    }
    case Kind::symbolImage: {
        auto symbol = make<SymbolImageView>(value.string());
        symbol->setColor(value.foregroundColorValue().value_or(primaryText));
        // The symbol's name is the identifier to start with; `build` replaces it only when the
        // value has one of its own.
        symbol->setAccessibilityIdentifier(value.string());
        node.view = symbol;
        break;
    }
    case Kind::button: {
        auto button = makeButton(value, value.string(), accent);
        // The action is copied into the handler, and checked on each press because calling an
        // empty `std::function` throws.
        button->addAction(
            [action = value.action()](Control&) {
                if (action) {
                    action();
                }
            },
            touchUpInside);
        node.view = button;
        break;
    }
    case Kind::toggle: {
        auto row = make<View>();
        row->addSubview(makeLabel(value, value.string()));
        auto control = make<Switch>();
        // The binding is read without a check because the `toggle` factory, the one place that
        // makes this kind, always sets it. The same holds for the string binding of a text field.
        control->setOn(value.boolBinding()->get());
        control->addAction(
            [binding = *value.boolBinding()](Control& sender) {
                // The cast holds because this handler is added to no control but the switch made
                // above.
                binding.set(static_cast<Switch&>(sender).isOn());
            },
            valueChanged);
        control->setAccessibilityIdentifier(value.identifier());
        row->addSubview(control);
        node.view = row;
        break;
    }
    case Kind::textField: {
        auto field = make<TextField>();
        field->setPlaceholder(value.string());
        field->setText(value.stringBinding()->get());
        field->setFont(fontOf(value));
        field->setTextColor(value.foregroundColorValue().value_or(primaryText));
        // `options` already includes the field's own settings, merged in by `build` before this
        // call.
        options.applyTo(*field);
        field->addAction(
            [binding = *value.stringBinding()](Control& sender) {
                binding.set(static_cast<TextField&>(sender).text());
            },
            editingChanged);
        node.view = field;
        break;
    }
    case Kind::navigationLink: {
        // A titled link carries its chevron inside the title, so "Settings" shows as "Settings
        // ›". A link with a label view ignores this title and gets the chevron as a separate label
        // below.
        auto link = makeButton(value, value.string() + "  \u203a", primaryText);
        if (value.hasLabelView()) {
            auto chevron = makeLabel(value, "\u203a");
            chevron->setTextAlignment(TextAlignment::right);
            // Replaces the colour `makeLabel` chose, so the chevron stays grey whatever the link's
            // foreground colour; its font is still the link's.
            chevron->setTextColor(Color::sRGB(0.24, 0.24, 0.26, 0.3));
            link->addSubview(chevron);
            // A link keeps its chevron in the field where a section keeps its header label; the
            // kind of the value tells which one it is.
            node.header = chevron;
        }
        link->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
        // The environment is copied as it stands at this link, with the objects the link itself
        // places, so the pushed screen sees them too. `destination` is only handed on here, not
        // run, so its screen isn't built along with this one.
        link->addAction([push, destination = value.destination(), title = value.destinationTitle(),
                         environment](Control&) { push(destination, title, environment); },
                        touchUpInside);
        node.view = link;
        break;
    }
    case Kind::progressView: {
        auto indicator = make<ActivityIndicatorView>();
        indicator->setColor(value.foregroundColorValue());
        indicator->startAnimating();
        node.view = indicator;
        break;
    }
    case Kind::section: {
        node.view = make<View>();
        auto header = makeLabel(value, value.string());
        // `makeLabel` has already set the 17-point default; this puts 13 points in its place
        // unless the section sets a font. The label is made even for an empty title, so a
        // section's `header` is never null.
        header->setFont(fontOf(value, Font::systemFont(13)));
        header->setTextColor(Color::sRGB(0.43, 0.43, 0.45, 1));
        node.view->addSubview(header);
        node.header = header;
        break;
    }
    case Kind::list:
    case Kind::form:
        node.view = make<View>();
        // Only a default: `build` sets the value's own background afterwards, if it has one.
        node.view->setBackgroundColor(listBackground(value.kind()));
        break;
    case Kind::spacer:
        // Empty room: a touch on it reaches what lies beneath.
        node.view = make<View>();
        node.view->setUserInteractionEnabled(false);
        break;
    case Kind::vstack:
    case Kind::hstack:
    case Kind::environmentReader:
    case Kind::wrapper:
        node.view = make<View>();
        break;
    case Kind::hosted:
        // The path stands for the view's place in the tree, which is how a hosted view is found
        // again at the next build.
        node.view = hosted.view(value, node.path);
        break;
    }
}

// A form gives each of its sections a card under the rows; a list, form or section puts a hairline
// under each row that another row follows.
void addListDecorations(ViewNode& node) {
    const Kind kind = node.value->kind();
    if (kind != Kind::list && kind != Kind::form && kind != Kind::section) {
        return;
    }
    // Kinds are taken through `shownKind`, so a section inside a wrapper or built by an
    // environment reader still counts as a section, and `shownNode` puts the card in that
    // section's own view.
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        ViewNode& child = node.children[i];
        const bool isSection = shownKind(child) == Kind::section;
        if (isSection && kind == Kind::form) {
            ViewNode& section = shownNode(child);
            section.card = make<View>();
            section.card->setBackgroundColor(cardBackground());
            section.card->layer()->setCornerRadius(cardCornerRadius);
            section.card->setUserInteractionEnabled(false);
            section.view->insertSubview(section.card, 0); // under the rows and their hairlines
        }
        // For the rows A, B, a section and C, only A gets a hairline: B is followed by a section,
        // the section is no row, and C is last. The bound is tested first, so the last child never
        // looks past the end.
        const bool rowFollows =
            i + 1 < node.children.size() && shownKind(node.children[i + 1]) != Kind::section;
        if (!isSection && rowFollows) {
            auto separator = make<View>();
            separator->setBackgroundColor(separatorGrey());
            separator->setUserInteractionEnabled(false);
            // Added after the rows' views, so hairlines lie above them.
            node.view->addSubview(separator);
            node.separators.push_back(separator);
        }
    }
}

// Builds the node for `value` and, by recursion, everything below it. `path` names the place by
// child indices: the second child of the root is "0/1" and its first child "0/1/0". An overlay
// gets "/o", which can't collide with an index.
ViewNode build(const ViewValue& value, const std::string& path, const PushScreen& push,
               const Environment& outer, const FieldOptions& outerOptions, HostedViews& hosted) {
    ViewNode node;
    node.value = &value;
    node.path = path;
    // Placed before anything is made, so a link or environment reader sees the objects set on
    // itself as well as those from above.
    const Environment environment = outer.placing(value.environmentObjects());
    const FieldOptions options = outerOptions.below(value);
    makeView(node, push, environment, options, hosted);
    if (value.backgroundValue()) {
        node.view->setBackgroundColor(*value.backgroundValue());
    }
    if (value.cornerRadiusValue() > 0) {
        node.view->layer()->setCornerRadius(value.cornerRadiusValue());
        node.view->layer()->setMasksToBounds(true);
    }
    // A toggle's identifier is its switch's; a symbol and a hosted view keep their own unless
    // given one.
    const bool keepsOwnIdentifier =
        value.kind() == Kind::symbolImage || value.kind() == Kind::hosted;
    if (value.kind() != Kind::toggle && (!keepsOwnIdentifier || !value.identifier().empty())) {
        node.view->setAccessibilityIdentifier(value.identifier());
    }
    if (value.kind() == Kind::environmentReader) {
        // The node owns the value its reader built, because the nodes below point into it. A
        // reader has no children of its own, so the loop below adds nothing and "/0" stays unique.
        node.content = std::make_shared<const ViewValue>(value.content()(environment));
        node.children.push_back(
            build(*node.content, path + "/0", push, environment, options, hosted));
        node.view->addSubview(node.children.back().view);
    }
    for (std::size_t i = 0; i < value.children().size(); ++i) {
        node.children.push_back(build(value.children()[i], path + "/" + std::to_string(i), push,
                                      environment, options, hosted));
        node.view->addSubview(node.children.back().view);
    }
    if (value.hasLabelView()) {
        // A value with a label view always has exactly one child, pushed by the factory that sets
        // the flag, so `front()` is valid.
        node.children.front().view->setUserInteractionEnabled(false);
    }
    // Needs the children in place, since it looks at their kinds and at which one follows which.
    addListDecorations(node);
    if (value.overlayValue()) {
        node.overlay = std::make_unique<ViewNode>(
            build(*value.overlayValue(), path + "/o", push, environment, options, hosted));
        // Added after children and hairlines, so it is drawn over both.
        node.view->addSubview(node.overlay->view);
    }
    // Must stay the last step: views added after it would remain enabled.
    if (value.isDisabled()) {
        disable(*node.view);
    }
    return node;
}

} // namespace

// The root's path is "0", and no text-field option is set until a value below sets one.
ViewNode buildViewTree(const ViewValue& value, const PushScreen& push,
                       const Environment& environment, HostedViews& hosted) {
    return build(value, "0", push, environment, FieldOptions{}, hosted);
}

} // namespace sys::ui::declarative
