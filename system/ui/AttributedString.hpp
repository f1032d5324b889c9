// Stands for the platform's attributed string: text with runs of attributes (font, colours,
// paragraph style, kern, underline, link). Ranges count UTF-8 bytes of the text.
#pragma once

#include "system/ui/Font.hpp"
#include "system/ui/ParagraphStyle.hpp"
#include "system/ui/geometry/Color.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace sys::ui {

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<double> kern;
    bool underline = false;
    // The underline's colour; none: the text's colour.
    std::optional<Color> underlineColor;
    std::optional<std::string> link;
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

class AttributedString {
public:
    struct Run {
        std::size_t location;
        std::size_t length;
        TextAttributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});
    // The text with runs that cover it in order, without gaps (neighbours with equal attributes
    // are merged); built in one pass.
    AttributedString(std::string text, std::vector<Run> runs);

    const std::string& string() const { return text_; }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    // Runs cover the whole text, in order, without gaps.
    const std::vector<Run>& runs() const { return runs_; }
    // The attributes at a position (those of the last run for the end); none for empty text.
    std::optional<TextAttributes> attributesAt(std::size_t location) const;

    void append(const AttributedString& other);
    // Applies `change` to the attributes of the range, splitting runs at its ends.
    template <class F>
    void modifyAttributes(std::size_t location, std::size_t length, F change);
    void setAttributes(std::size_t location, std::size_t length, const TextAttributes& attributes);

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

private:
    void splitAt(std::size_t position);
    void merge();

    std::string text_;
    std::vector<Run> runs_;
};

template <class F>
void AttributedString::modifyAttributes(std::size_t location, std::size_t length, F change) {
    const std::size_t end = std::min(text_.size(), location + length);
    if (location >= end) {
        return;
    }
    splitAt(location);
    splitAt(end);
    for (Run& run : runs_) {
        if (run.location >= location && run.location + run.length <= end) {
            change(run.attributes);
        }
    }
    merge();
}

} // namespace sys::ui
