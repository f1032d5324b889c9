/*
 * Turns element markup into plain text and style runs in one pass from left to right. Characters
 * and decoded entities gather in a pending buffer, while a stack of open elements holds the merged
 * attributes in force at each depth. A tag first flushes the buffer as a run with the attributes
 * on top of the stack, then pushes or pops an entry. Malformed input ends the scan with an empty
 * result, so no partial text gets out.
 */
#include "system/sdk/styling/StyledMarkup.hpp"

#include <array>
#include <utility>
#include <vector>

namespace sys::sdk::styling {
namespace {

bool isNameCharacter(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '_' || character == '-';
}

struct Tag {
    std::string_view name;
    bool closing = false;
    std::size_t length = 0; // bytes from "<" to ">" included
};

// The tag at `at` (a "<"), when it is one.
std::optional<Tag> readTag(std::string_view markup, std::size_t at) {
    std::size_t position = at + 1;
    const bool closing = position < markup.size() && markup[position] == '/';
    if (closing) {
        ++position;
    }
    const std::size_t nameStart = position;
    while (position < markup.size() && isNameCharacter(markup[position])) {
        ++position;
    }
    // The name must be non-empty and followed at once by the closing bracket, so attributes, inner
    // spaces and self-closing tags are refused.
    if (position == nameStart || position >= markup.size() || markup[position] != '>') {
        return std::nullopt;
    }
    // For a closing tag named b at offset 0, the name starts at 2 and position stops at 3, so the
    // length is 4.
    return Tag{markup.substr(nameStart, position - nameStart), closing, position + 1 - at};
}

// The entity at `at` (a "&") and its length, when it is one of the five.
std::optional<std::pair<char, std::size_t>> readEntity(std::string_view markup, std::size_t at) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> entities{
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
    const std::string_view rest = markup.substr(at);
    for (const auto& [entity, character] : entities) {
        if (rest.starts_with(entity)) {
            return std::pair{character, entity.size()};
        }
    }
    return std::nullopt;
}

// The name is a view into the markup, which outlives the stack because both last for the whole
// parsing call.
struct OpenElement {
    std::string_view name;
    sys::ui::TextAttributes attributes;
};

} // namespace

sys::ui::TextAttributes applying(const Style& style, sys::ui::TextAttributes below) {
    // The font is set before bold and italic are applied, so they alter the style's own font when
    // it has one and the enclosing font otherwise.
    if (style.font) {
        below.font = style.font;
    }
    if (style.bold || style.italic) {
        const sys::ui::Font font = below.font.value_or(sys::ui::Font());
        below.font = sys::ui::Font(font.familyName(), font.pointSize(),
                                   style.bold ? sys::ui::FontWeight::bold : font.weight(),
                                   style.italic || font.isItalic());
    }
    if (style.color) {
        below.foregroundColor = style.color;
    }
    if (style.paragraphStyle) {
        below.paragraphStyle = style.paragraphStyle;
    }
    if (style.link) {
        below.link = style.link;
    }
    if (style.underline) {
        below.underline = true;
        // Assigned even when empty, so an underlining style does not take over the colour of an
        // enclosing underline.
        below.underlineColor = style.underlineColor;
    }
    return below;
}

std::optional<sys::ui::AttributedString>
styledMarkup(std::string_view markup, const Style& base,
             const std::map<std::string, Style, std::less<>>& elementStyles) {
    std::string text;
    std::vector<sys::ui::AttributedString::Run> runs;
    // The nameless bottom entry carries the base style and stays to the end, so a size of 1 means
    // that no element is open.
    std::vector<OpenElement> open{{"", applying(base, {})}};
    std::string pending;
    const auto flush = [&] {
        if (!pending.empty()) {
            // The run starts at the text's size before the append, so the order matters: "ab"
            // followed by "c" in an element gives runs at 0 and 2.
            runs.push_back({text.size(), pending.size(), open.back().attributes});
            text += pending;
            pending.clear();
        }
    };
    std::size_t at = 0;
    while (at < markup.size()) {
        const char character = markup[at];
        if (character == '&') {
            const auto entity = readEntity(markup, at);
            if (!entity) {
                return std::nullopt;
            }
            pending += entity->first;
            // Scanning resumes behind the entity, so its decoded character is not read again as
            // markup.
            at += entity->second;
            continue;
        }
        if (character == '>') {
            return std::nullopt;
        }
        if (character != '<') {
            pending += character;
            ++at;
            continue;
        }
        const std::optional<Tag> tag = readTag(markup, at);
        if (!tag) {
            return std::nullopt;
        }
        flush();
        if (tag->closing) {
            // The size check protects the base entry from a stray closing tag; the name check
            // enforces nesting by comparing with the innermost element.
            if (open.size() == 1 || open.back().name != tag->name) {
                return std::nullopt;
            }
            open.pop_back();
        } else {
            const auto style = elementStyles.find(tag->name);
            open.push_back({tag->name, style == elementStyles.end()
                                           ? open.back().attributes
                                           : applying(style->second, open.back().attributes)});
        }
        at += tag->length;
    }
    if (open.size() != 1) {
        return std::nullopt;
    }
    flush();
    return sys::ui::AttributedString(std::move(text), std::move(runs));
}

} // namespace sys::sdk::styling
