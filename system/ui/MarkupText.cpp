/*
 * Turns markup into plain or attributed text in two steps. A scan from left to right copies
 * characters into a buffer, skips comments, replaces tags with a line feed or nothing, and decodes
 * entities as it meets them. The buffer is then collapsed, where a line feed means a break to keep
 * and other white space is only a separator. A tag or comment left open abandons the scan and
 * gives back the input untouched.
 */
#include "system/ui/MarkupText.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

namespace sys::ui {

namespace {

struct NamedEntity {
    std::string_view name;
    std::string_view text;
};

// The entities server texts use; others stay as written.
constexpr std::array<NamedEntity, 30> namedEntities = {{
    {"amp", "&"},        {"lt", "<"},          {"gt", ">"},          {"quot", "\""},
    {"apos", "'"},       {"nbsp", "\u00a0"},   {"hellip", "\u2026"}, {"mdash", "\u2014"},
    {"ndash", "\u2013"}, {"lsquo", "\u2018"},  {"rsquo", "\u2019"},  {"ldquo", "\u201c"},
    {"rdquo", "\u201d"}, {"sbquo", "\u201a"},  {"bdquo", "\u201e"},  {"laquo", "\u00ab"},
    {"raquo", "\u00bb"}, {"copy", "\u00a9"},   {"reg", "\u00ae"},    {"trade", "\u2122"},
    {"bull", "\u2022"},  {"middot", "\u00b7"}, {"euro", "\u20ac"},   {"pound", "\u00a3"},
    {"deg", "\u00b0"},   {"times", "\u00d7"},  {"eacute", "\u00e9"}, {"egrave", "\u00e8"},
    {"uuml", "\u00fc"},  {"ouml", "\u00f6"},
}};

// Zero, surrogates and values past 0x10ffff are replaced first, so the branches below only ever
// encode valid code points. For example, 0x20ac takes the three-byte branch and gives e2 82 ac.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c == 0 || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
        c = 0xfffd;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// Decodes the entity starting at `markup[at]` ('&') into `out`; answers the length consumed,
// or nothing when it is not an entity this reader knows.
std::optional<std::size_t> decodeEntity(std::string_view markup, std::size_t at, std::string& out) {
    // The longest name accepted between '&' and ';', counting a leading '#' or '#x'. The window is
    // one character longer to leave room for the ';'.
    constexpr std::size_t longest = 10;
    // Only a short window is searched, so text full of '&' stays linear.
    const std::size_t found = markup.substr(at + 1, longest + 1).find(';');
    if (found == std::string_view::npos || found == 0) {
        return std::nullopt;
    }
    const std::size_t end = at + 1 + found;
    const std::string_view name = markup.substr(at + 1, end - at - 1);
    if (name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (const char digit : digits) {
            const auto c = static_cast<unsigned char>(digit);
            const int v = std::isdigit(c)           ? c - '0'
                          : hex && std::isxdigit(c) ? std::tolower(c) - 'a' + 10
                                                    : -1;
            if (v < 0) {
                return std::nullopt;
            }
            // The cap is one past the last code point, so an oversized number stays out of range
            // and becomes U+FFFD, and the multiplication cannot overflow 32 bits.
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(v),
                                            0x110000);
        }
        appendUtf8(out, value);
        // The length includes both '&' and ';': "&#8364;" consumes 7 characters.
        return end - at + 1;
    }
    // Names match exactly, case included, so "&AMP;" is not decoded. Every failing path leaves
    // `out` untouched, which lets the caller copy the '&' itself.
    for (const NamedEntity& entity : namedEntities) {
        if (entity.name == name) {
            out += entity.text;
            return end - at + 1;
        }
    }
    return std::nullopt;
}

// Gives the lower-cased name and keeps a leading slash, so that closing tags can be told from
// opening ones. Reading stops at the first character that is not a letter or digit: "BR", "br/"
// and "br class" all give "br", while "!doctype" gives an empty name.
std::string tagName(std::string_view tag) {
    std::string name;
    std::size_t i = 0;
    if (i < tag.size() && tag[i] == '/') {
        name += '/';
        ++i;
    }
    while (i < tag.size() && std::isalnum(static_cast<unsigned char>(tag[i]))) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i])));
        ++i;
    }
    return name;
}

// Collapses white space to single spaces, keeping line breaks made by tags, and trims the ends.
std::string collapsed(const std::string& text) {
    std::string out;
    // A space is held back until the next visible character, so runs shrink to one and spaces
    // beside a break or at the ends vanish: "a  \n b" becomes "a\nb".
    bool pendingSpace = false;
    for (const char c : text) {
        if (c == '\n') {
            while (!out.empty() && out.back() == ' ') {
                out.pop_back();
            }
            out += '\n';
            pendingSpace = false;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            pendingSpace = true;
        } else {
            if (pendingSpace && !out.empty() && out.back() != '\n') {
                out += ' ';
            }
            pendingSpace = false;
            out += c;
        }
    }
    // Only line feeds can remain at the ends here. Runs of breaks inside the text are kept, and
    // text made of nothing but breaks gives an empty string.
    const std::size_t first = out.find_first_not_of('\n');
    const std::size_t last = out.find_last_not_of('\n');
    return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

} // namespace

std::string plainTextFromMarkup(std::string_view markup) {
    std::string text;
    text.reserve(markup.size());
    std::size_t i = 0;
    while (i < markup.size()) {
        const char c = markup[i];
        if (c == '<') {
            // Comments must be tested before tags, because a '>' inside a comment would otherwise
            // end it early and leak the rest into the text.
            if (markup.substr(i, 4) == "<!--") {
                const std::size_t end = markup.find("-->", i + 4);
                if (end == std::string_view::npos) {
                    return std::string(markup);
                }
                i = end + 3;
                continue;
            }
            const std::size_t end = markup.find('>', i + 1);
            if (end == std::string_view::npos) {
                return std::string(markup);
            }
            const std::string name = tagName(markup.substr(i + 1, end - i - 1));
            // Only the closing tag of a block adds a break, so "<p>a</p><p>b</p>" gives "a\nb"
            // once the last break is trimmed. Other tags leave nothing behind, not even a space.
            if (name == "br" || name == "/p" || name == "/div" || name == "/li") {
                text += '\n';
            }
            i = end + 1;
        } else if (c == '&') {
            // Decoded text goes straight to the output and is not scanned again, so "&lt;b&gt;"
            // shows as "<b>" instead of being dropped as a tag, and "&amp;lt;" shows as "&lt;".
            if (const auto length = decodeEntity(markup, i, text)) {
                i += *length;
            } else {
                text += c;
                ++i;
            }
        } else if (c == '\n') {
            // A line feed in the source is plain white space; copied as it is, collapsed() would
            // take it for a break.
            text += ' ';
            ++i;
        } else {
            text += c;
            ++i;
        }
    }
    return collapsed(text);
}

AttributedString attributedStringFromMarkup(std::string_view markup,
                                            const TextAttributes& attributes) {
    return AttributedString(plainTextFromMarkup(markup), attributes);
}

} // namespace sys::ui
