// The style primitives of the consent screens: an id and one function that gives one kind of view
// its look. Primitives compare by id only; their functions run on the main thread.
#pragma once

#include "libs/ui/FrittleElements/ImageButton.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TextView.hpp"
#include "system/ui/View.hpp"

#include <any>
#include <functional>
#include <map>
#include <string>

namespace torvlegal {

// Named values a text-view style reads: the consent screens pass the privacy policy (an optional
// sys::URL) under "pp".
using StyleValues = std::map<std::string, std::any>;

template <class Function>
struct StylePrimitive {
    std::string id;
    Function style;

    friend bool operator==(const StylePrimitive& left, const StylePrimitive& right) {
        return left.id == right.id;
    }
};

// The label and the text to show (the style puts the text into the label).
using UILabelStyle = StylePrimitive<std::function<void(sys::ui::Label&, const std::string&)>>;
using UISwitchStyle = StylePrimitive<std::function<void(sys::ui::Switch&)>>;
// The button and its title.
using UIButtonStyle = StylePrimitive<std::function<void(sys::ui::Button&, const std::string&)>>;
using UIViewStyle = StylePrimitive<std::function<void(sys::ui::View&)>>;
using UIImageViewStyle = StylePrimitive<std::function<void(sys::ui::ImageView&)>>;
// The text view, the text to show (light markup) and the named values.
using UITextViewStyle =
    StylePrimitive<std::function<void(sys::ui::TextView&, const std::string&, const StyleValues&)>>;

// A picture drawn in a given colour (an app's own picture may ignore the colour).
struct ColoredImage {
    std::string id;
    std::function<sys::ui::Image(const sys::ui::Color&)> image;

    friend bool operator==(const ColoredImage& left, const ColoredImage& right) {
        return left.id == right.id;
    }
};

// The image button and a state flag chosen by the caller (for instance whether a row is
// expanded).
struct ImageButtonStyle {
    std::string id;
    std::function<void(frittleelements::ImageButton&, bool)> style;

    // After the present function, the button's image takes `opacity` in `state`; calls stack in
    // order, so a later one for the same state wins.
    void setImageOpacity(double opacity, unsigned state);

    friend bool operator==(const ImageButtonStyle& left, const ImageButtonStyle& right) {
        return left.id == right.id;
    }
};

// The built-in glyphs, drawn at the screen's scale on a transparent canvas.
sys::ui::Image chevronUpGlyph(const sys::ui::Color& color);   // 13 x 8
sys::ui::Image chevronDownGlyph(const sys::ui::Color& color); // 13 x 8
sys::ui::Image infoGlyph(const sys::ui::Color& color);        // 20 x 20
sys::ui::Image closeGlyph(const sys::ui::Color& color);       // 36 x 36
sys::ui::Image doneGlyph(const sys::ui::Color& color);        // 40 x 40

} // namespace torvlegal
