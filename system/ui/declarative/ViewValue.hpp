// Stands for the platform's declarative view values: a tree describing a screen (text, image,
// stacks, spacer, list, form, section, button, toggle, text field, progress view) with
// modifiers (font, colours, padding, accessibility identifier, on-appear, alert). A host turns
// it into views; the tree is cheap to make again whenever state changes.
#pragma once

#include "system/ui/AlertController.hpp"
#include "system/ui/Font.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/declarative/ObservableObject.hpp"
#include "system/ui/geometry/Color.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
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

class ViewValue {
public:
    enum class Kind {
        text,
        image,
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
    };

    static ViewValue text(std::string text);
    static ViewValue image(std::shared_ptr<const Image> image);
    static ViewValue vstack(std::vector<ViewValue> children, double spacing = 8);
    static ViewValue hstack(std::vector<ViewValue> children, double spacing = 8);
    // Takes the room its stack leaves over.
    static ViewValue spacer();
    // Rows (or sections of rows) 44 points high or more, inset 16 from the sides.
    static ViewValue list(std::vector<ViewValue> rows);
    // A list on the grouped background.
    static ViewValue form(std::vector<ViewValue> rows);
    static ViewValue section(std::string header, std::vector<ViewValue> rows);
    static ViewValue button(std::string title, std::function<void()> action);
    static ViewValue toggle(std::string title, Binding<bool> isOn);
    static ViewValue textField(std::string placeholder, Binding<std::string> text);
    static ViewValue progressView();
    // A row that pushes the screen `destination` builds, titled `destinationTitle`, onto the
    // navigation controller the host is in (nothing when it is in none).
    static ViewValue navigationLink(std::string title, std::function<ViewValue()> destination,
                                    std::string destinationTitle = {});

    ViewValue font(Font font) &&;
    ViewValue foregroundColor(Color color) &&;
    ViewValue background(Color color) &&;
    ViewValue padding(double padding = 16) &&;
    ViewValue accessibilityIdentifier(std::string identifier) &&;
    // Runs once when the view first shows, on the main loop after the screen is built.
    ViewValue onAppear(std::function<void()> action) &&;
    // Shows an alert while `alert.isPresented` is true; choosing a button sets it false first.
    ViewValue alert(AlertValue alert) &&;
    // Draws `overlay` over this view, centred in it at its own height.
    ViewValue overlay(ViewValue overlay) &&;

    Kind kind() const { return kind_; }
    const std::string& string() const { return string_; }
    const std::vector<ViewValue>& children() const { return children_; }
    double spacing() const { return spacing_; }
    const std::shared_ptr<const Image>& imageValue() const { return image_; }
    const std::function<void()>& action() const { return action_; }
    const std::optional<Binding<bool>>& boolBinding() const { return boolBinding_; }
    const std::optional<Binding<std::string>>& stringBinding() const { return stringBinding_; }
    const std::optional<Font>& fontValue() const { return font_; }
    const std::optional<Color>& foregroundColorValue() const { return foreground_; }
    const std::optional<Color>& backgroundValue() const { return background_; }
    double paddingValue() const { return padding_; }
    const std::string& identifier() const { return identifier_; }
    const std::function<void()>& appearAction() const { return onAppear_; }
    const std::optional<AlertValue>& alertValue() const { return alert_; }
    const std::function<ViewValue()>& destination() const { return destination_; }
    const std::string& destinationTitle() const { return destinationTitle_; }
    // The overlay, if any (shared, as a value may not hold itself).
    const std::shared_ptr<const ViewValue>& overlayValue() const { return overlay_; }

private:
    explicit ViewValue(Kind kind)
        : kind_(kind) {}

    Kind kind_;
    std::string string_;
    std::vector<ViewValue> children_;
    double spacing_ = 8;
    std::shared_ptr<const Image> image_;
    std::function<void()> action_;
    std::optional<Binding<bool>> boolBinding_;
    std::optional<Binding<std::string>> stringBinding_;
    std::optional<Font> font_;
    std::optional<Color> foreground_;
    std::optional<Color> background_;
    double padding_ = 0;
    std::string identifier_;
    std::function<void()> onAppear_;
    std::optional<AlertValue> alert_;
    std::function<ViewValue()> destination_;
    std::string destinationTitle_;
    std::shared_ptr<const ViewValue> overlay_;
};

} // namespace sys::ui::declarative
