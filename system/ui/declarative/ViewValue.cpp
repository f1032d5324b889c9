/*
 * Makes and modifies the values that describe a screen. A factory starts a value of one kind and
 * fills in the fields that kind uses; a modifier consumes the value it is called on and returns
 * either that value, changed, or a wrapper around it. Most modifiers only record a setting for the
 * host or the builder. Padding, background, clip and frame also depend on the order of the calls:
 * once one of them must lie outside another, a wrapper is put around the value, and later
 * modifiers apply to the wrapper.
 */
#include "system/ui/declarative/ViewValue.hpp"

#include <algorithm>

namespace sys::ui::declarative {

ViewValue ViewValue::text(std::string text) {
    ViewValue value(Kind::text);
    // One string field serves several kinds: the text here, elsewhere a symbol's name, a section's
    // header, a title or a placeholder.
    value.string_ = std::move(text);
    return value;
}

ViewValue ViewValue::image(std::shared_ptr<const Image> image) {
    ViewValue value(Kind::image);
    value.image_ = std::move(image);
    return value;
}

ViewValue ViewValue::systemImage(std::string name) {
    ViewValue value(Kind::symbolImage);
    value.string_ = std::move(name);
    return value;
}

ViewValue ViewValue::vstack(std::vector<ViewValue> children, double spacing,
                            HorizontalAlignment alignment) {
    ViewValue value(Kind::vstack);
    value.children_ = std::move(children);
    value.spacing_ = spacing;
    value.alignment_ = alignment;
    return value;
}

ViewValue ViewValue::hstack(std::vector<ViewValue> children, double spacing) {
    ViewValue value(Kind::hstack);
    value.children_ = std::move(children);
    value.spacing_ = spacing;
    return value;
}

ViewValue ViewValue::spacer() {
    return ViewValue(Kind::spacer);
}

ViewValue ViewValue::list(std::vector<ViewValue> rows) {
    ViewValue value(Kind::list);
    value.children_ = std::move(rows);
    return value;
}

ViewValue ViewValue::form(std::vector<ViewValue> rows) {
    ViewValue value(Kind::form);
    value.children_ = std::move(rows);
    return value;
}

ViewValue ViewValue::section(std::string header, std::vector<ViewValue> rows) {
    ViewValue value(Kind::section);
    value.string_ = std::move(header);
    value.children_ = std::move(rows);
    return value;
}

ViewValue ViewValue::button(std::string title, std::function<void()> action) {
    ViewValue value(Kind::button);
    value.string_ = std::move(title);
    value.action_ = std::move(action);
    return value;
}

ViewValue ViewValue::button(ViewValue label, std::function<void()> action) {
    ViewValue value(Kind::button);
    value.children_.push_back(std::move(label));
    // The flag and the child go together: the builder takes the first child without a check
    // whenever the flag is set.
    value.labelView_ = true;
    value.action_ = std::move(action);
    return value;
}

ViewValue ViewValue::toggle(std::string title, Binding<bool> isOn) {
    ViewValue value(Kind::toggle);
    value.string_ = std::move(title);
    value.boolBinding_ = std::move(isOn);
    return value;
}

ViewValue ViewValue::textField(std::string placeholder, Binding<std::string> text) {
    ViewValue value(Kind::textField);
    value.string_ = std::move(placeholder);
    value.stringBinding_ = std::move(text);
    return value;
}

ViewValue ViewValue::progressView() {
    return ViewValue(Kind::progressView);
}

ViewValue ViewValue::navigationLink(std::string title, std::function<ViewValue()> destination,
                                    std::string destinationTitle) {
    ViewValue value(Kind::navigationLink);
    // Must come before `title` is moved away on the next line, as it may copy it: a link
    // "Settings" without a destination title pushes a screen titled "Settings".
    value.destinationTitle_ = destinationTitle.empty() ? title : std::move(destinationTitle);
    value.string_ = std::move(title);
    value.destination_ = std::move(destination);
    return value;
}

ViewValue ViewValue::navigationLink(ViewValue label, std::function<ViewValue()> destination) {
    ViewValue value(Kind::navigationLink);
    value.children_.push_back(std::move(label));
    value.labelView_ = true;
    value.destination_ = std::move(destination);
    return value;
}

ViewValue ViewValue::environmentReader(std::function<ViewValue(const Environment&)> content) {
    ViewValue value(Kind::environmentReader);
    value.content_ = std::move(content);
    return value;
}

ViewValue ViewValue::overlay(ViewValue overlay) && {
    // Copies of this value share the one overlay, which is const so that none can change it for
    // the others. A second call replaces the first overlay.
    overlay_ = std::make_shared<const ViewValue>(std::move(overlay));
    return std::move(*this);
}

ViewValue ViewValue::hostedView(std::function<std::shared_ptr<View>()> makeView,
                                std::function<void(View&)> updateView) {
    // Both hosted factories use this kind; which of `makeView_` and `makeController_` is set tells
    // them apart.
    ViewValue value(Kind::hosted);
    value.makeView_ = std::move(makeView);
    value.updateView_ = std::move(updateView);
    return value;
}

ViewValue
ViewValue::hostedController(std::function<std::shared_ptr<ViewController>()> makeController) {
    ViewValue value(Kind::hosted);
    value.makeController_ = std::move(makeController);
    return value;
}

ViewValue ViewValue::font(Font font) && {
    font_ = std::move(font);
    return std::move(*this);
}

ViewValue ViewValue::foregroundColor(Color color) && {
    foreground_ = color;
    return std::move(*this);
}

// Returns the value itself when there is no padding to move or when it is a container, which keeps
// its padding and takes the background or clip directly. For a text with padding 16 and then a
// background, the 16 points move to a wrapper, the text keeps none, and the colour set on the
// wrapper covers the padding too.
ViewValue ViewValue::paddedAround() && {
    const bool drawnByContent = kind_ != Kind::vstack && kind_ != Kind::hstack &&
                                kind_ != Kind::list && kind_ != Kind::form &&
                                kind_ != Kind::section && kind_ != Kind::wrapper &&
                                kind_ != Kind::environmentReader;
    if (!drawnByContent || padding_ == EdgeInsets{}) {
        return std::move(*this);
    }
    // Saved and cleared before the value moves into the wrapper; left in place, the padding would
    // count twice, once inside and once around.
    const EdgeInsets padding = padding_;
    padding_ = EdgeInsets{};
    ViewValue wrapper = std::move(*this).wrapped();
    wrapper.padding_ = padding;
    return wrapper;
}

ViewValue ViewValue::background(Color color) && {
    ViewValue value = std::move(*this).paddedAround();
    value.background_ = color;
    return value;
}

// The wrapper starts with default settings; everything set so far stays with the child.
ViewValue ViewValue::wrapped() && {
    ViewValue wrapper(Kind::wrapper);
    wrapper.children_.push_back(std::move(*this));
    return wrapper;
}

ViewValue ViewValue::padding(double padding) && {
    return std::move(*this).padding(Edges::all(), padding);
}

ViewValue ViewValue::padding(Edges edges, double padding) && {
    // Padding added now has to lie outside what is already drawn or sized. A text with padding 8,
    // a background and padding 4 has 8 points inside the colour and 4 outside it. The call on the
    // new wrapper doesn't wrap again, as a fresh wrapper has no background, clip or frame.
    if (background_ || cornerRadius_ > 0 || frame_) {
        return std::move(*this).wrapped().padding(edges, padding);
    }
    // Paddings add up: 16 on the horizontal edges and then 4 on all gives 20 left and right, 4
    // above and below.
    padding_.top += edges.top ? padding : 0;
    padding_.left += edges.leading ? padding : 0;
    padding_.bottom += edges.bottom ? padding : 0;
    padding_.right += edges.trailing ? padding : 0;
    return std::move(*this);
}

ViewValue ViewValue::frame(double width, double height) && {
    return std::move(*this).frame(Frame{.width = width, .height = height});
}

ViewValue ViewValue::frame(Frame frame) && {
    // Goes through pointers so that the frame's own fields change. A width of -5 becomes 0, an
    // unset size stays unset, and `infinity` passes through unchanged.
    for (std::optional<double>* size :
         {&frame.width, &frame.height, &frame.maxWidth, &frame.maxHeight}) {
        if (*size) {
            **size = std::max(0.0, **size);
        }
    }
    // A plain 100 by 50 frame on a bare text is kept by the text itself. A maximum, a second
    // frame, or earlier padding, background or clip puts the frame on a wrapper, so the earlier
    // settings stay inside it.
    const bool flexible = frame.maxWidth || frame.maxHeight;
    if (flexible || background_ || cornerRadius_ > 0 || frame_ || padding_ != EdgeInsets{}) {
        ViewValue wrapper = std::move(*this).wrapped();
        wrapper.frame_ = frame;
        return wrapper;
    }
    frame_ = frame;
    return std::move(*this);
}

ViewValue ViewValue::cornerRadius(double radius) && {
    // After a background the value has no loose padding left to move, so colour and radius end up
    // on the same view and the corners cut the colour.
    ViewValue value = std::move(*this).paddedAround();
    // A negative radius becomes 0, which counts as no clip at all, both here and in the builder.
    value.cornerRadius_ = std::max(0.0, radius);
    return value;
}

ViewValue ViewValue::ignoresSafeArea() && {
    ViewValue value = std::move(*this).paddedAround();
    value.ignoresSafeArea_ = true;
    return value;
}

ViewValue ViewValue::accessibilityIdentifier(std::string identifier) && {
    identifier_ = std::move(identifier);
    return std::move(*this);
}

ViewValue ViewValue::onAppear(std::function<void()> action) && {
    onAppear_ = std::move(action);
    return std::move(*this);
}

ViewValue ViewValue::disabled(bool disabled) && {
    // Once disabled, a value stays so: `disabled(true)` followed by `disabled(false)` is still
    // disabled.
    disabled_ = disabled_ || disabled;
    return std::move(*this);
}

ViewValue ViewValue::autocapitalization(TextAutocapitalizationType type) && {
    autocapitalization_ = type;
    return std::move(*this);
}

ViewValue ViewValue::disableAutocorrection(bool disabled) && {
    // False is stored as a setting too, not as unset, so it can override a true from a view
    // further out.
    autocorrectionDisabled_ = disabled;
    return std::move(*this);
}

ViewValue ViewValue::textFieldStyle(TextFieldStyle style) && {
    textFieldStyle_ = style;
    return std::move(*this);
}

ViewValue ViewValue::navigationTitle(std::string title) && {
    navigationTitle_ = std::move(title);
    return std::move(*this);
}

ViewValue ViewValue::navigationBarBackButtonHidden(bool hidden) && {
    hidesBackButton_ = hidden;
    return std::move(*this);
}

ViewValue ViewValue::navigationBarTitleDisplayMode(TitleDisplayMode mode) && {
    titleDisplayMode_ = mode;
    return std::move(*this);
}

ViewValue ViewValue::toolbar(std::vector<ToolbarItem> items) && {
    // Items are appended, so repeated calls add up in call order, unlike the title or the alert,
    // where the last call on the same value replaces the earlier one.
    for (ToolbarItem& item : items) {
        toolbar_.push_back(std::move(item));
    }
    return std::move(*this);
}

ViewValue ViewValue::alert(AlertValue alert) && {
    alert_ = std::move(alert);
    return std::move(*this);
}

} // namespace sys::ui::declarative
