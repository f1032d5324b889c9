#include "system/ui/declarative/HostingController.hpp"

#include "system/runtime/MainLoop.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/TextMeasurer.hpp"
#include "system/ui/declarative/SymbolImageView.hpp"

#include <algorithm>

namespace sys::ui::declarative {

namespace {

using Kind = ViewValue::Kind;
using Node = HostingController::Node;

constexpr double rowHeight = 44;
constexpr double rowInset = 16;
constexpr double sectionHeaderHeight = 38;
constexpr double chevronWidth = 20; // a label link's chevron, with the gap before it

const Color primaryText = Color::dynamic(Color::black(), Color::white());
const Color accent = Color::sRGB(0, 0.48, 1, 1);
const Color groupedBackground =
    Color::dynamic(Color::sRGB(0.95, 0.95, 0.97, 1), Color::sRGB(0, 0, 0, 1));
const Color rowBackground = Color::dynamic(Color::white(), Color::sRGB(0.11, 0.11, 0.12, 1));

// The view that calls back for layout whenever its size changes or it is asked to lay out.
class HostView : public View {
public:
    using View::View;
    std::function<void()> onLayout;
    void layoutSubviews() override {
        View::layoutSubviews();
        if (onLayout) {
            onLayout();
        }
    }
};

Font fontOf(const ViewValue& value, const Font& fallback = Font::systemFont(17)) {
    return value.fontValue().value_or(fallback);
}

std::shared_ptr<Label> makeLabel(const ViewValue& value, const std::string& text) {
    auto label = make<Label>();
    label->setText(text);
    label->setNumberOfLines(0);
    label->setFont(fontOf(value));
    label->setTextColor(value.foregroundColorValue().value_or(primaryText));
    return label;
}

// A disabled view takes no touches, nor does anything in it; its controls look disabled.
void disable(View& view) {
    view.setUserInteractionEnabled(false);
    if (auto* control = dynamic_cast<Control*>(&view)) {
        control->setEnabled(false);
    }
    for (const std::shared_ptr<View>& subview : view.subviews()) {
        disable(*subview);
    }
}

bool isList(Kind kind) {
    return kind == Kind::list || kind == Kind::form;
}

// The text-field options a view sets for itself and everything below it.
struct FieldOptions {
    std::optional<TextAutocapitalizationType> autocapitalization;
    std::optional<bool> autocorrectionDisabled;
    std::optional<TextFieldStyle> style;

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
        if (style) {
            field.setBorderStyle(*style == TextFieldStyle::roundedBorder
                                     ? TextBorderStyle::roundedRect
                                     : TextBorderStyle::none);
        }
    }
};

// A button whose label is a view: the label fills it and takes no touches, so a tap anywhere on
// it reaches the button.
std::shared_ptr<Button> makeLabelledButton() {
    auto button = make<Button>();
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
    return button;
}

// The kind a node lays out as: an environment reader lays out as what it built.
Kind shownKind(const Node& node) {
    return node.value->kind() == Kind::environmentReader ? shownKind(node.children.front())
                                                         : node.value->kind();
}

// Pushes a link's destination with the environment at the link.
using Push = std::function<void(HostingController::Body, std::string, const Environment&)>;

Node build(const ViewValue& value, const std::string& path, const Push& push,
           const Environment& outer, const FieldOptions& outerOptions) {
    Node node;
    node.value = &value;
    node.path = path;
    const Environment environment = outer.placing(value.environmentObjects());
    const FieldOptions options = outerOptions.below(value);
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
        symbol->setAccessibilityIdentifier(value.string());
        node.view = symbol;
        break;
    }
    case Kind::button: {
        auto button = value.hasLabelView() ? makeLabelledButton() : make<Button>();
        if (!value.hasLabelView()) {
            button->setTitle(value.string(), normalState);
            button->setTitleColor(value.foregroundColorValue().value_or(accent), normalState);
            button->titleLabel()->setFont(fontOf(value));
        }
        const std::function<void()> action = value.action();
        button->addAction(
            [action](Control&) {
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
        control->setOn(value.boolBinding()->get());
        const Binding<bool> binding = *value.boolBinding();
        control->addAction(
            [binding](Control& sender) { binding.set(static_cast<Switch&>(sender).isOn()); },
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
        options.applyTo(*field);
        const Binding<std::string> binding = *value.stringBinding();
        field->addAction(
            [binding](Control& sender) { binding.set(static_cast<TextField&>(sender).text()); },
            editingChanged);
        node.view = field;
        break;
    }
    case Kind::navigationLink: {
        auto link = value.hasLabelView() ? makeLabelledButton() : make<Button>();
        if (value.hasLabelView()) {
            node.header = makeLabel(value, "\u203a");
            static_cast<Label&>(*node.header).setTextAlignment(TextAlignment::right);
            static_cast<Label&>(*node.header).setTextColor(Color::sRGB(0.24, 0.24, 0.26, 0.3));
            link->addSubview(node.header);
        } else {
            link->setTitle(value.string() + "  \u203a", normalState);
            link->setTitleColor(value.foregroundColorValue().value_or(primaryText), normalState);
            link->titleLabel()->setFont(fontOf(value));
        }
        link->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
        link->addAction([push, destination = value.destination(), title = value.destinationTitle(),
                         environment](Control&) { push(destination, title, environment); },
                        touchUpInside);
        node.view = link;
        break;
    }
    case Kind::progressView: {
        auto indicator = make<ActivityIndicatorView>();
        indicator->startAnimating();
        node.view = indicator;
        break;
    }
    default:
        node.view = make<View>();
        break;
    }
    if (value.kind() == Kind::section) {
        node.header = makeLabel(value, value.string());
        static_cast<Label&>(*node.header).setFont(value.fontValue().value_or(Font::systemFont(13)));
        static_cast<Label&>(*node.header).setTextColor(Color::sRGB(0.43, 0.43, 0.45, 1));
        node.view->addSubview(node.header);
    }
    if (isList(value.kind())) {
        node.view->setBackgroundColor(value.kind() == Kind::form ? groupedBackground
                                                                 : rowBackground);
    }
    if (value.backgroundValue()) {
        node.view->setBackgroundColor(*value.backgroundValue());
    }
    if (value.kind() != Kind::toggle &&
        (value.kind() != Kind::symbolImage || !value.identifier().empty())) {
        node.view->setAccessibilityIdentifier(value.identifier());
    }
    if (value.kind() == Kind::environmentReader) {
        node.content = std::make_shared<const ViewValue>(value.content()(environment));
        node.children.push_back(build(*node.content, path + "/0", push, environment, options));
        node.view->addSubview(node.children.back().view);
    }
    for (std::size_t i = 0; i < value.children().size(); ++i) {
        node.children.push_back(
            build(value.children()[i], path + "/" + std::to_string(i), push, environment, options));
        node.view->addSubview(node.children.back().view);
    }
    if (value.hasLabelView()) {
        node.children.front().view->setUserInteractionEnabled(false);
    }
    if (value.overlayValue()) {
        node.overlay = std::make_unique<Node>(
            build(*value.overlayValue(), path + "/o", push, environment, options));
        node.view->addSubview(node.overlay->view);
    }
    if (value.isDisabled()) {
        disable(*node.view);
    }
    return node;
}

double naturalWidth(const Node& node);

// Whether the node takes a share of the room its horizontal stack leaves over.
bool isFlexible(const Node& node) {
    if (node.value->frameValue()) {
        return false;
    }
    const Kind kind = shownKind(node);
    return kind == Kind::spacer || kind == Kind::textField || kind == Kind::navigationLink;
}

// The widths of a horizontal stack's children in `width`: the others at their natural widths,
// flexible ones sharing what is left.
std::vector<double> stackWidths(const Node& node, double width) {
    std::vector<double> widths;
    double used = 0;
    std::size_t flexible = 0;
    for (const Node& child : node.children) {
        widths.push_back(isFlexible(child) ? 0 : naturalWidth(child));
        used += widths.back();
        flexible += isFlexible(child) ? 1 : 0;
    }
    used += node.value->spacing() *
            static_cast<double>(std::max<std::size_t>(node.children.size(), 1) - 1);
    const double spare = std::max(0.0, width - used);
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (isFlexible(node.children[i])) {
            widths[i] = spare / static_cast<double>(flexible);
        }
    }
    return widths;
}

// The height the node takes at `width`, its padding included.
double heightFor(const Node& node, double width) {
    const ViewValue& value = *node.value;
    const double p = value.paddingValue();
    const double inner = std::max(0.0, width - 2 * p);
    const TextMeasurer& measurer = TextMeasurer::current();
    if (value.frameValue()) {
        return value.frameValue()->height + 2 * p;
    }
    double height = 0;
    switch (value.kind()) {
    case Kind::text:
        height = measurer.measure(AttributedString(value.string()), fontOf(value), inner, 0).height;
        break;
    case Kind::button:
    case Kind::navigationLink:
        if (value.hasLabelView()) {
            height = heightFor(node.children.front(),
                               inner - (value.kind() == Kind::navigationLink ? chevronWidth : 0));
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
            height = image->size().height * std::min(1.0, inner / image->size().width);
        }
        break;
    case Kind::spacer:
        break;
    case Kind::environmentReader:
        height = heightFor(node.children.front(), inner);
        break;
    case Kind::vstack:
        for (const Node& child : node.children) {
            height += heightFor(child, inner);
        }
        height += value.spacing() *
                  static_cast<double>(std::max<std::size_t>(node.children.size(), 1) - 1);
        break;
    case Kind::hstack: {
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
            height += sectionHeaderHeight;
        }
        for (const Node& child : node.children) {
            height += shownKind(child) == Kind::section
                          ? heightFor(child, inner)
                          : std::max(rowHeight, heightFor(child, inner - 2 * rowInset) + 22);
        }
        break;
    }
    return height + 2 * p;
}

// The width the node asks for in a horizontal stack.
double naturalWidth(const Node& node) {
    const ViewValue& value = *node.value;
    const double p = value.paddingValue();
    const TextMeasurer& measurer = TextMeasurer::current();
    if (value.frameValue()) {
        return value.frameValue()->width + 2 * p;
    }
    switch (value.kind()) {
    case Kind::text:
        return measurer.measure(AttributedString(value.string()), fontOf(value), 0, 1).width +
               2 * p;
    case Kind::button:
        if (value.hasLabelView()) {
            return naturalWidth(node.children.front()) + 2 * p;
        }
        return measurer.measure(AttributedString(value.string()), fontOf(value), 0, 1).width + 32 +
               2 * p;
    case Kind::symbolImage:
        return measurer.lineHeight(fontOf(value)) + 2 * p;
    case Kind::vstack: {
        double width = 0;
        for (const Node& child : node.children) {
            width = std::max(width, naturalWidth(child));
        }
        return width + 2 * p;
    }
    case Kind::progressView:
        return 20 + 2 * p;
    case Kind::image:
        return (value.imageValue() ? value.imageValue()->size().width : 0) + 2 * p;
    case Kind::environmentReader:
        return naturalWidth(node.children.front()) + 2 * p;
    case Kind::hstack: {
        double width = 0;
        for (const Node& child : node.children) {
            width += naturalWidth(child);
        }
        return width +
               value.spacing() *
                   static_cast<double>(std::max<std::size_t>(node.children.size(), 1) - 1) +
               2 * p;
    }
    default:
        return 0;
    }
}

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

void place(Node& node, const Rect& offered) {
    const ViewValue& value = *node.value;
    const double p = value.paddingValue();
    // A view of fixed size sits in the middle of the room it is offered.
    Rect frame = offered;
    if (const auto& size = value.frameValue()) {
        const double width = std::min(offered.width(), size->width + 2 * p);
        const double height = std::min(offered.height(), size->height + 2 * p);
        frame = Rect{{offered.minX() + (offered.width() - width) / 2,
                      offered.minY() + (offered.height() - height) / 2},
                     {width, height}};
    }
    node.view->setFrame(frame);
    const Rect inner =
        Rect{{p, p}, {std::max(0.0, frame.width() - 2 * p), std::max(0.0, frame.height() - 2 * p)}};
    switch (value.kind()) {
    case Kind::text:
    case Kind::button:
    case Kind::navigationLink:
    case Kind::textField:
    case Kind::image:
    case Kind::symbolImage:
    case Kind::progressView:
        if (p > 0) {
            // Padding makes room around the content: the view keeps the padded frame.
            node.view->setFrame(Rect{{frame.minX() + p, frame.minY() + p}, inner.size});
        }
        if (value.hasLabelView()) {
            const double chevron = value.kind() == Kind::navigationLink ? chevronWidth : 0;
            place(node.children.front(),
                  Rect{{0, 0}, {std::max(0.0, inner.width() - chevron), inner.height()}});
            if (node.header) {
                node.header->setFrame(
                    Rect{{inner.width() - chevron, 0}, {chevron, inner.height()}});
            }
        }
        break;
    case Kind::toggle: {
        auto& label = *node.view->subviews()[0];
        auto& control = *node.view->subviews()[1];
        label.setFrame(
            Rect{{inner.minX(), inner.minY()}, {inner.width() - 51 - 8, inner.height()}});
        control.setFrame(
            Rect{{inner.minX() + inner.width() - 51, inner.minY() + (inner.height() - 31) / 2},
                 {51, 31}});
        break;
    }
    case Kind::vstack: {
        std::vector<double> heights;
        double used = 0;
        std::size_t spacers = 0;
        for (const Node& child : node.children) {
            heights.push_back(heightFor(child, inner.width()));
            used += heights.back();
            spacers += shownKind(child) == Kind::spacer ? 1 : 0;
        }
        used += value.spacing() *
                static_cast<double>(std::max<std::size_t>(node.children.size(), 1) - 1);
        const double spare = std::max(0.0, inner.height() - used);
        double y = inner.minY() + (spacers == 0 ? spare / 2 : 0);
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            Node& child = node.children[i];
            const double h = shownKind(child) == Kind::spacer ? spare / static_cast<double>(spacers)
                                                              : heights[i];
            place(child, Rect{{inner.minX(), y}, {inner.width(), h}});
            if (auto* label = dynamic_cast<Label*>(child.view.get())) {
                label->setTextAlignment(textAlignment(value.alignment()));
            }
            y += h + value.spacing();
        }
        break;
    }
    case Kind::hstack: {
        const std::vector<double> widths = stackWidths(node, inner.width());
        double used = value.spacing() *
                      static_cast<double>(std::max<std::size_t>(node.children.size(), 1) - 1);
        for (const double w : widths) {
            used += w;
        }
        double x = inner.minX() + std::max(0.0, inner.width() - used) / 2;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            Node& child = node.children[i];
            const double h = std::min(inner.height(), heightFor(child, widths[i]));
            place(child, Rect{{x, inner.minY() + (inner.height() - h) / 2}, {widths[i], h}});
            x += widths[i] + value.spacing();
        }
        break;
    }
    case Kind::list:
    case Kind::form:
    case Kind::section: {
        double y = inner.minY();
        if (node.header) {
            node.header->setFrame(
                Rect{{inner.minX() + rowInset, y + 14}, {inner.width() - 2 * rowInset, 20}});
            y += sectionHeaderHeight;
        }
        for (Node& child : node.children) {
            if (shownKind(child) == Kind::section) {
                const double h = heightFor(child, inner.width());
                place(child, Rect{{inner.minX(), y}, {inner.width(), h}});
                child.view->setBackgroundColor(child.value->backgroundValue().value_or(
                    value.kind() == Kind::form ? groupedBackground : rowBackground));
                y += h;
                continue;
            }
            const double content = heightFor(child, inner.width() - 2 * rowInset);
            const double row = std::max(rowHeight, content + 22);
            place(child, Rect{{inner.minX() + rowInset, y + (row - content) / 2},
                              {inner.width() - 2 * rowInset, content}});
            y += row;
        }
        break;
    }
    case Kind::environmentReader:
        place(node.children.front(), inner);
        break;
    case Kind::spacer:
        break;
    }
    if (node.overlay) {
        const Rect bounds = node.view->bounds();
        const double h = std::min(bounds.height(), heightFor(*node.overlay, bounds.width()));
        place(*node.overlay, Rect{{0, (bounds.height() - h) / 2}, {bounds.width(), h}});
    }
}

template <class F>
void forEach(const Node& node, F visit) {
    visit(node);
    for (const Node& child : node.children) {
        forEach(child, visit);
    }
    if (node.overlay) {
        forEach(*node.overlay, visit);
    }
}

// What the views of the tree set for the navigation bar: the outermost title, and the bar
// buttons in tree order, disabled when set inside a disabled view.
NavigationBarState::Wanted navigationBarWanted(const Node& root) {
    NavigationBarState::Wanted wanted;
    const std::function<void(const Node&, bool)> visit = [&](const Node& node, bool disabled) {
        const ViewValue& value = *node.value;
        disabled = disabled || value.isDisabled();
        if (!wanted.title) {
            wanted.title = value.navigationTitleValue();
        }
        wanted.hidesBackButton = wanted.hidesBackButton || value.hidesBackButton();
        for (const ToolbarItem& item : value.toolbarItems()) {
            (item.placement == ToolbarPlacement::navigationBarLeading ? wanted.leading
                                                                      : wanted.trailing)
                .push_back({item.title, item.action, !disabled});
        }
        for (const Node& child : node.children) {
            visit(child, disabled);
        }
        if (node.overlay) {
            visit(*node.overlay, disabled);
        }
    };
    visit(root, false);
    return wanted;
}

} // namespace

HostingController::HostingController(Body body)
    : body_(std::move(body)) {}

HostingController::~HostingController() = default;

void HostingController::observe(ObservableObject& object) {
    rebuildOn(object.objectWillChange).store(subscriptions_);
}

sys::publishers::Cancellable
HostingController::rebuildOn(const sys::publishers::ObservableObjectPublisher& changes) {
    return changes.sink([weak = weakAs<HostingController>()] {
        if (auto self = weak.lock()) {
            self->changes_.send();
            self->scheduleUpdate();
        }
    });
}

void HostingController::follow(const EnvironmentObject& object) {
    const ObservableObject* key = object.observable;
    if (followed_.contains(key)) {
        return;
    }
    followed_.emplace(key, Followed{object.object, rebuildOn(object.observable->objectWillChange)});
}

void HostingController::pushScreen(Body body, const std::string& title) {
    push(std::move(body), title,
         value_ ? environment_.placing(value_->environmentObjects()) : environment_);
}

void HostingController::push(Body body, const std::string& title, const Environment& environment) {
    const std::shared_ptr<NavigationController> navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto next = make<HostingController>(std::move(body));
    next->setTitle(title);
    next->environment_.objects_ = environment.objects_;
    next->rebuildOn(changes_).store(next->subscriptions_);
    navigation->pushViewController(next, true);
}

void HostingController::scheduleUpdate() {
    if (updateScheduled_) {
        return;
    }
    updateScheduled_ = true;
    std::weak_ptr<HostingController> weak = weakAs<HostingController>();
    sys::mainLoop().post([weak] {
        if (auto self = weak.lock()) {
            self->updateScheduled_ = false;
            self->update();
        }
    });
}

void HostingController::loadView() {
    auto host = make<HostView>();
    std::weak_ptr<HostingController> weak = weakAs<HostingController>();
    host->onLayout = [weak] {
        if (auto self = weak.lock()) {
            self->layoutContent();
        }
    };
    setView(host);
    update();
}

void HostingController::update() {
    const std::shared_ptr<View> host = view();
    if (root_) {
        root_->view->removeFromSuperview();
    }
    root_.reset();
    receiving_.reset();
    // The new tree follows the observable environment objects it reads.
    followed_.clear();
    value_ = body_();
    Environment environment = environment_;
    environment.host_ = weakAs<HostingController>();
    const Push pushFromLink = [weak = weakAs<HostingController>()](Body body, std::string title,
                                                                   const Environment& at) {
        if (auto self = weak.lock()) {
            self->push(std::move(body), title, at);
        }
    };
    root_ = build(*value_, "0", pushFromLink, environment, FieldOptions{});
    host->addSubview(root_->view);
    ++updates_;
    navigationBar_.apply(*this, navigationBarWanted(*root_));
    subscribeReceivers();
    layoutContent();
    presentAlerts();
    runAppearActions();
}

void HostingController::subscribeReceivers() {
    receiving_ = std::make_shared<sys::publishers::CancellableSet>();
    const ViewValue::Deliver deliver =
        [alive = std::weak_ptr<const sys::publishers::CancellableSet>(receiving_)](
            std::function<void()> action) {
            if (sys::mainLoop().isMainThread()) {
                action();
                return;
            }
            sys::mainLoop().post([alive, action = std::move(action)] {
                if (!alive.expired()) {
                    action();
                }
            });
        };
    forEach(*root_, [&](const Node& node) {
        for (const ViewValue::Receive& receive : node.value->receivers()) {
            receive(deliver).store(*receiving_);
        }
    });
}

void HostingController::layoutContent() {
    if (!root_) {
        return;
    }
    const std::shared_ptr<View> host = view();
    const EdgeInsets safe = host->safeAreaInsets();
    const Rect bounds = host->bounds();
    place(*root_, Rect{{safe.left, safe.top},
                       {std::max(0.0, bounds.width() - safe.left - safe.right),
                        std::max(0.0, bounds.height() - safe.top - safe.bottom)}});
}

void HostingController::presentAlerts() {
    const AlertValue* wanted = nullptr;
    forEach(*root_, [&wanted](const Node& node) {
        const auto& alert = node.value->alertValue();
        if (!wanted && alert && alert->isPresented.get()) {
            wanted = &*alert;
        }
    });
    const std::shared_ptr<AlertController> shown = shownAlert_.lock();
    const bool showing = shown && presentedViewController() == shown;
    if (!wanted) {
        if (showing) {
            dismiss(false);
        }
        return;
    }
    if (presentedViewController()) {
        return;
    }
    auto alert = make<AlertController>(wanted->title, wanted->message, AlertControllerStyle::alert);
    for (const AlertButton& button : wanted->buttons) {
        const Binding<bool> isPresented = wanted->isPresented;
        const std::function<void()> action = button.action;
        alert->addAction(
            make<AlertAction>(button.title, button.style, [isPresented, action](AlertAction&) {
                isPresented.set(false);
                if (action) {
                    action();
                }
            }));
    }
    shownAlert_ = alert;
    present(alert, true);
}

void HostingController::runAppearActions() {
    std::set<std::string> appearing;
    std::vector<std::function<void()>> actions;
    forEach(*root_, [&](const Node& node) {
        if (node.value->appearAction()) {
            appearing.insert(node.path);
            if (!appeared_.contains(node.path)) {
                actions.push_back(node.value->appearAction());
            }
        }
    });
    appeared_ = std::move(appearing);
    for (std::function<void()>& action : actions) {
        sys::mainLoop().post(std::move(action));
    }
}

} // namespace sys::ui::declarative
