// Stands for the platform's declarative view values: a tree describing a screen (text, image,
// symbol image, stacks, spacer, list, form, section, button, toggle, text field, progress view,
// navigation link, environment reader, hosted view or view controller) with modifiers (font,
// colours, padding, frame, corner radius, safe-area edges, accessibility identifier, on-appear,
// on-receive, alert, overlay, environment objects, disabled, text-field options, and the navigation
// bar of the screen that shows the view: title, title display mode, back button, bar buttons). A
// host turns it into views; the tree is cheap to make again whenever state changes.
#pragma once

#include "system/publishers/Cancellable.hpp"
#include "system/ui/AlertController.hpp"
#include "system/ui/Font.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/declarative/Environment.hpp"
#include "system/ui/declarative/ObservableObject.hpp"
#include "system/ui/geometry/Color.hpp"
#include "system/ui/geometry/EdgeInsets.hpp"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace sys::ui::declarative {

struct AlertButton {
    std::string title;
    AlertActionStyle style = AlertActionStyle::defaultStyle;
    std::function<void()> action;
};

struct AlertValue {
    std::string title;
    std::optional<std::string> message;
    Binding<bool> isPresented;
    std::vector<AlertButton> buttons;
};

// Where a stack's children sit across it.
enum class HorizontalAlignment { leading, center, trailing };

enum class TextFieldStyle { automatic, plain, roundedBorder };

// Where a toolbar item goes in the navigation bar of the screen that shows the view.
enum class ToolbarPlacement { navigationBarLeading, navigationBarTrailing };

// The edges a padding goes on.
struct Edges {
    bool top = false;
    bool leading = false;
    bool bottom = false;
    bool trailing = false;

    static constexpr Edges all() { return {true, true, true, true}; }
    static constexpr Edges horizontal() { return {false, true, false, true}; }
    static constexpr Edges vertical() { return {true, false, true, false}; }
};

// The size a frame gives its view: a fixed width or height, or up to the most it may take of the
// room offered (`infinity`: all of it). What it leaves unset the view's content decides.
struct Frame {
    static constexpr double infinity = std::numeric_limits<double>::infinity();

    std::optional<double> width = std::nullopt;
    std::optional<double> height = std::nullopt;
    std::optional<double> maxWidth = std::nullopt;
    std::optional<double> maxHeight = std::nullopt;
};

// How the navigation bar shows the title of the screen: inline in the bar, large below it, or as
// the screen before it did.
enum class TitleDisplayMode { automatic, inlineTitle, large };

// A button of the navigation bar: its title and what a press does.
struct ToolbarItem {
    ToolbarPlacement placement;
    std::string title;
    std::function<void()> action;
};

class ViewValue {
public:
    enum class Kind {
        text,
        image,
        symbolImage,
        vstack,
        hstack,
        spacer,
        list,
        form,
        section,
        button,
        toggle,
        textField,
        progressView,
        navigationLink,
        environmentReader,
        // A plain view around one child, made by a padding or frame applied after the child's
        // background, clip, padding or frame, so that those stay inside it.
        wrapper,
        // A view of system_ui, or a view controller's view, shown as it is.
        hosted,
    };

    // How a host runs the actions of `onReceive`: it is handed each one, bound to its value.
    using Deliver = std::function<void(std::function<void()> action)>;
    // Subscribes one `onReceive` to its publisher, delivering through the host's `Deliver`.
    using Receive = std::function<sys::publishers::Cancellable(const Deliver&)>;

    static ViewValue text(std::string text);
    static ViewValue image(std::shared_ptr<const Image> image);
    // The system symbol of that name ("star", "star.fill", "checkmark", "magnifyingglass"),
    // drawn in the foreground colour at the size of the font, or stretched to its frame. An
    // unknown name draws nothing. Its view is identified by the name unless given an identifier.
    static ViewValue systemImage(std::string name);
    // Children one below the other, each as wide as the stack; texts line up with `alignment`.
    static ViewValue vstack(std::vector<ViewValue> children, double spacing = 8,
                            HorizontalAlignment alignment = HorizontalAlignment::center);
    // Children side by side, centred across. Flexible children (spacers, text fields, navigation
    // links) share the room the others leave over; without any the children sit in the middle.
    static ViewValue hstack(std::vector<ViewValue> children, double spacing = 8);
    // Takes the room its stack leaves over.
    static ViewValue spacer();
    // Rows (or sections of rows) 44 points high or more, inset 16 from the sides.
    static ViewValue list(std::vector<ViewValue> rows);
    // A list on the grouped background.
    static ViewValue form(std::vector<ViewValue> rows);
    // Rows under a header; a font set on the section is the header's (13 points by default).
    static ViewValue section(std::string header, std::vector<ViewValue> rows);
    static ViewValue button(std::string title, std::function<void()> action);
    // A button drawn as `label`: a tap anywhere on it runs `action`; the label takes no touches.
    static ViewValue button(ViewValue label, std::function<void()> action);
    static ViewValue toggle(std::string title, Binding<bool> isOn);
    static ViewValue textField(std::string placeholder, Binding<std::string> text);
    static ViewValue progressView();
    // A row that pushes the screen `destination` builds, titled `destinationTitle`, onto the
    // navigation controller the host is in (nothing when it is in none).
    static ViewValue navigationLink(std::string title, std::function<ViewValue()> destination,
                                    std::string destinationTitle = {});
    // A row drawn as `label` with a chevron at its trailing edge that pushes the screen
    // `destination` builds; that screen's title is the one its views set.
    static ViewValue navigationLink(ViewValue label, std::function<ViewValue()> destination);

    // A view of system_ui in the tree, as the platform's view representables: `makeView` makes it
    // the first time its screen shows it there, and the view stays from build to build while
    // its place in the tree does; `updateView` runs on it after it is made and at every build. It
    // fills the room it is offered.
    static ViewValue hostedView(std::function<std::shared_ptr<View>()> makeView,
                                std::function<void(View&)> updateView = {});
    // The view of the controller `makeController` makes, kept as `hostedView` keeps a view; the
    // controller is a child of the screen's host while it is shown.
    static ViewValue
    hostedController(std::function<std::shared_ptr<ViewController>()> makeController);

    // The view that `content` builds from the environment it is shown in (objects placed above it,
    // the presentation mode of its screen); it is built anew with every build of the screen.
    static ViewValue environmentReader(std::function<ViewValue(const Environment&)> content);

    ViewValue font(Font font) &&;
    ViewValue foregroundColor(Color color) &&;
    // Fills the view's frame, its padding included.
    ViewValue background(Color color) &&;
    // Room around the view on `edges`, outside its background, clip and frame when it has any.
    ViewValue padding(double padding = 16) &&;
    ViewValue padding(Edges edges, double padding = 16) &&;
    // A fixed size for the view; its content (a symbol, say) fills it.
    ViewValue frame(double width, double height) &&;
    // A frame of fixed sizes takes the content of a view without padding, background or clip;
    // otherwise, and always for a frame with a maximum, the frame is a view of its own around the
    // view, which sits in its middle at the size it asks for.
    ViewValue frame(Frame frame) &&;
    // Clips the view and everything in it to a rectangle with corners of `radius`.
    ViewValue cornerRadius(double radius) &&;
    // Stretches the view under the safe areas of its screen on each edge where it reaches the
    // safe area's edge.
    ViewValue ignoresSafeArea() &&;
    ViewValue accessibilityIdentifier(std::string identifier) &&;
    // Runs once when the view first shows, on the main loop after the screen is built.
    ViewValue onAppear(std::function<void()> action) &&;
    // While `disabled` is true the view and everything in it take no touches, and its controls
    // show their disabled state.
    ViewValue disabled(bool disabled) &&;
    // While the view is shown, each value `publisher` sends runs `action` (with the value, when
    // the publisher has one) on the main thread: at once when sent there, else posted to the main
    // loop. The host keeps one subscription per view and ends it when it drops the view.
    template <class SomePublisher, class Action>
    ViewValue onReceive(const SomePublisher& publisher, Action action) && {
        using Output = typename SomePublisher::Output;
        receivers_.push_back([publisher = publisher.eraseToAnyPublisher(),
                              action = std::move(action)](const Deliver& deliver) {
            if constexpr (std::is_void_v<Output>) {
                return publisher.sink([deliver, action] { deliver(action); });
            } else {
                return publisher.sink([deliver, action](const Output& value) {
                    deliver([action, value] { action(value); });
                });
            }
        });
        return std::move(*this);
    }
    // Places `object` in the environment of this view and everything below it, and of the screens
    // pushed from there; views read it with `Environment::object<T>()`.
    template <class T>
    ViewValue environmentObject(std::shared_ptr<T> object) && {
        ObservableObject* observable = nullptr;
        if constexpr (std::is_base_of_v<ObservableObject, T>) {
            observable = object.get();
        }
        environmentObjects_.push_back(
            EnvironmentObject{typeid(T), std::shared_ptr<void>(std::move(object)), observable});
        return std::move(*this);
    }
    // Text-field options, handed to the text field in the view and everything below it.
    ViewValue autocapitalization(TextAutocapitalizationType type) &&;
    ViewValue disableAutocorrection(bool disabled = true) &&;
    ViewValue textFieldStyle(TextFieldStyle style) &&;

    // Settings for the navigation bar of the screen that shows the view, applied by its host
    // while the view is shown. Of several titles the outermost (first) one counts.
    ViewValue navigationTitle(std::string title) &&;
    ViewValue navigationBarBackButtonHidden(bool hidden = true) &&;
    // Of several display modes the outermost (first) one counts.
    ViewValue navigationBarTitleDisplayMode(TitleDisplayMode mode) &&;
    // Bar buttons, leading ones left and trailing ones right, in tree order.
    ViewValue toolbar(std::vector<ToolbarItem> items) &&;

    // Shows an alert while `alert.isPresented` is true; choosing a button sets it false first.
    ViewValue alert(AlertValue alert) &&;
    // Draws `overlay` over this view: offered the view's size, it sits in its middle at the size
    // it asks for (a view that fills what it is offered covers the view).
    ViewValue overlay(ViewValue overlay) &&;

    Kind kind() const { return kind_; }
    const std::string& string() const { return string_; }
    const std::vector<ViewValue>& children() const { return children_; }
    double spacing() const { return spacing_; }
    HorizontalAlignment alignment() const { return alignment_; }
    // Whether the button or navigation link is drawn as its only child rather than a title.
    bool hasLabelView() const { return labelView_; }
    const std::shared_ptr<const Image>& imageValue() const { return image_; }
    const std::function<void()>& action() const { return action_; }
    const std::optional<Binding<bool>>& boolBinding() const { return boolBinding_; }
    const std::optional<Binding<std::string>>& stringBinding() const { return stringBinding_; }
    const std::optional<Font>& fontValue() const { return font_; }
    const std::optional<Color>& foregroundColorValue() const { return foreground_; }
    const std::optional<Color>& backgroundValue() const { return background_; }
    const EdgeInsets& paddingValue() const { return padding_; }
    const std::optional<Frame>& frameValue() const { return frame_; }
    double cornerRadiusValue() const { return cornerRadius_; }
    bool ignoresSafeAreaValue() const { return ignoresSafeArea_; }
    bool isDisabled() const { return disabled_; }
    const std::string& identifier() const { return identifier_; }
    const std::function<void()>& appearAction() const { return onAppear_; }
    const std::optional<AlertValue>& alertValue() const { return alert_; }
    const std::function<ViewValue()>& destination() const { return destination_; }
    const std::string& destinationTitle() const { return destinationTitle_; }
    const std::optional<TextAutocapitalizationType>& autocapitalizationValue() const {
        return autocapitalization_;
    }
    const std::optional<bool>& autocorrectionDisabled() const { return autocorrectionDisabled_; }
    const std::optional<TextFieldStyle>& textFieldStyleValue() const { return textFieldStyle_; }
    const std::optional<std::string>& navigationTitleValue() const { return navigationTitle_; }
    bool hidesBackButton() const { return hidesBackButton_; }
    const std::optional<TitleDisplayMode>& titleDisplayMode() const { return titleDisplayMode_; }
    const std::vector<ToolbarItem>& toolbarItems() const { return toolbar_; }
    // The overlay, if any (shared, as a value may not hold itself).
    const std::shared_ptr<const ViewValue>& overlayValue() const { return overlay_; }
    const std::vector<Receive>& receivers() const { return receivers_; }
    const std::vector<EnvironmentObject>& environmentObjects() const { return environmentObjects_; }
    const std::function<ViewValue(const Environment&)>& content() const { return content_; }
    const std::function<std::shared_ptr<View>()>& makeView() const { return makeView_; }
    const std::function<void(View&)>& updateView() const { return updateView_; }
    const std::function<std::shared_ptr<ViewController>()>& makeController() const {
        return makeController_;
    }

private:
    explicit ViewValue(Kind kind)
        : kind_(kind) {}

    Kind kind_;
    std::string string_;
    std::vector<ViewValue> children_;
    double spacing_ = 8;
    HorizontalAlignment alignment_ = HorizontalAlignment::center;
    bool labelView_ = false;
    std::shared_ptr<const Image> image_;
    std::function<void()> action_;
    std::optional<Binding<bool>> boolBinding_;
    std::optional<Binding<std::string>> stringBinding_;
    std::optional<Font> font_;
    std::optional<Color> foreground_;
    std::optional<Color> background_;
    // The value wrapped in a plain view, which takes its place.
    ViewValue wrapped() &&;
    // A view that draws its own content (a text, a field, a button) takes no more than the room
    // inside its padding; before a background, clip or stretch under the safe area, its padding
    // moves to a plain view around it, so that they take the padding in too.
    ViewValue paddedAround() &&;

    EdgeInsets padding_;
    std::optional<Frame> frame_;
    double cornerRadius_ = 0;
    bool ignoresSafeArea_ = false;
    bool disabled_ = false;
    std::string identifier_;
    std::function<void()> onAppear_;
    std::optional<AlertValue> alert_;
    std::function<ViewValue()> destination_;
    std::string destinationTitle_;
    std::optional<TextAutocapitalizationType> autocapitalization_;
    std::optional<bool> autocorrectionDisabled_;
    std::optional<TextFieldStyle> textFieldStyle_;
    std::optional<std::string> navigationTitle_;
    bool hidesBackButton_ = false;
    std::optional<TitleDisplayMode> titleDisplayMode_;
    std::vector<ToolbarItem> toolbar_;
    std::shared_ptr<const ViewValue> overlay_;
    std::vector<Receive> receivers_;
    std::vector<EnvironmentObject> environmentObjects_;
    std::function<ViewValue(const Environment&)> content_;
    std::function<std::shared_ptr<View>()> makeView_;
    std::function<void(View&)> updateView_;
    std::function<std::shared_ptr<ViewController>()> makeController_;
};

} // namespace sys::ui::declarative
