/*
 * Lays out, measures and draws attributed text with Pango over Cairo. One build step turns text,
 * font and container into a Pango layout and a list of measured lines; measuring, hit testing and
 * drawing all start from it, so they agree on where lines break. The layout is built anew for each
 * call. The font map and context are shared between calls, and a mutex is held while they are
 * used. Positions in the text are UTF-8 byte offsets throughout.
 */
#include "system/ui/graphics/PangoTextEngine.hpp"

#include "system/foundation/Unicode.hpp"
#include "system/ui/graphics/PangoTextEngineImpl.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace sys::ui {

namespace {

// The last named choice of `resolvedFamily`, which goes on to Pango's generic "Sans" when this
// family is not installed either.
constexpr const char* fallbackFamily = "DejaVu Sans";

// Makes the key by which family names are compared: "Courier New" and "courier-new" both become
// "couriernew".
std::string lowerCased(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '-' && c != '_') {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

// `name` must be written in the form `lowerCased` gives, because it is compared with such a key as
// it stands.
struct Alias {
    std::string_view name;
    std::string_view family;
};

// Families the app names that are not installed, by their look.
constexpr std::array<Alias, 10> aliases = {{
    {"menlo", "DejaVu Sans Mono"},
    {"courier", "DejaVu Sans Mono"},
    {"couriernew", "DejaVu Sans Mono"},
    {"monaco", "DejaVu Sans Mono"},
    {"sfmono", "DejaVu Sans Mono"},
    {"georgia", "DejaVu Serif"},
    {"times", "DejaVu Serif"},
    {"timesnewroman", "DejaVu Serif"},
    {"palatino", "DejaVu Serif"},
    {"baskerville", "DejaVu Serif"},
}};

// Pango's names sit one step off at the heavy end: `heavy` is its ultrabold, and `black` its
// heavy.
PangoWeight pangoWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::ultraLight:
        return PANGO_WEIGHT_ULTRALIGHT;
    case FontWeight::thin:
        return PANGO_WEIGHT_THIN;
    case FontWeight::light:
        return PANGO_WEIGHT_LIGHT;
    case FontWeight::regular:
        return PANGO_WEIGHT_NORMAL;
    case FontWeight::medium:
        return PANGO_WEIGHT_MEDIUM;
    case FontWeight::semibold:
        return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::bold:
        return PANGO_WEIGHT_BOLD;
    case FontWeight::heavy:
        return PANGO_WEIGHT_ULTRABOLD;
    case FontWeight::black:
        return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

// A style suffix of a face name ("HelveticaNeue-Bold"), as weight and slant.
void applyFaceSuffix(std::string_view suffix, PangoFontDescription* description) {
    const std::string s = lowerCased(suffix);
    if (s.find("italic") != std::string::npos || s.find("oblique") != std::string::npos) {
        pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
    }
    const struct {
        std::string_view name;
        PangoWeight weight;
    } weights[] = {{"ultralight", PANGO_WEIGHT_ULTRALIGHT},
                   {"semibold", PANGO_WEIGHT_SEMIBOLD},
                   {"bold", PANGO_WEIGHT_BOLD},
                   {"medium", PANGO_WEIGHT_MEDIUM},
                   {"light", PANGO_WEIGHT_LIGHT},
                   {"thin", PANGO_WEIGHT_THIN},
                   {"heavy", PANGO_WEIGHT_ULTRABOLD},
                   {"black", PANGO_WEIGHT_HEAVY}};
    // The first match wins, so a name must come before any shorter one it contains: with "bold"
    // ahead of "semibold", a "SemiBold" face would come out bold.
    for (const auto& w : weights) {
        if (s.find(w.name) != std::string::npos) {
            pango_font_description_set_weight(description, w.weight);
            return;
        }
    }
}

PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::center:
        return PANGO_ALIGN_CENTER;
    case TextAlignment::right:
        return PANGO_ALIGN_RIGHT;
    // Justified text lands here too; `build` switches the justification on separately.
    default:
        return PANGO_ALIGN_LEFT;
    }
}

double fromPango(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

// Clamped before the narrowing, because 10,000,000 points are 10,240,000,000 units, more than an
// int holds. Negative values become 0, so this does not suit lengths that may be negative.
int toPango(double value) {
    return static_cast<int>(std::clamp(std::lround(value * PANGO_SCALE), 0L,
                                       static_cast<long>(std::numeric_limits<int>::max())));
}

// Maps 0 to 1 onto 0 to 65535 and cuts off what lies outside: 0.5 gives 32768, 1.2 gives 65535.
guint16 colorChannel(double value) {
    return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

// Pango needs valid UTF-8; invalid bytes become '?' so that byte offsets stay the same.
std::string validUtf8(const std::string& text) {
    std::string out = text;
    const char* end = nullptr;
    const char* start = out.data();
    // On failure `end` points at the first invalid byte. Just that byte is replaced and the check
    // resumes behind it, so a character cut off after two bytes becomes two question marks. A zero
    // byte inside the text counts as invalid too.
    while (!g_utf8_validate(start, static_cast<gssize>(out.data() + out.size() - start), &end)) {
        out[static_cast<std::size_t>(end - out.data())] = '?';
        start = end + 1;
    }
    return out;
}

// Pango shapes each stretch of text whose attributes do not change as one item, and a line
// that ends inside an item shapes the rest of the item again: a word of many thousands of
// characters, wrapped over as many lines, would cost the square of its length. Cutting the text
// into pieces of at most this many bytes, each marked by an attribute that changes nothing,
// bounds what every line shapes again. Shorter texts are not cut, so their shaping is Pango's.
constexpr std::size_t longestPieceBytes = 256;

// Where the piece that starts at `start` ends: after the last space or line end in its second
// half, so that words stay whole and keep their kerning, or else at the end of the character
// (grapheme cluster) around its last byte.
std::size_t pieceEnd(std::string_view text, std::size_t start) {
    std::size_t end = start + longestPieceBytes;
    if (end >= text.size()) {
        return text.size();
    }
    // With `start` 0 this looks at ends from 256 down to 129. A space at byte 199 ends the piece
    // at 200, so the space stays with the word before it.
    for (std::size_t at = end; at > start + longestPieceBytes / 2; --at) {
        if (text[at - 1] == ' ' || text[at - 1] == '\n') {
            return at;
        }
    }
    // UTF-8 continuation bytes have the form 10xxxxxx; stepping back over them puts `end` on the
    // first byte of a character.
    while (end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    // The first cluster of a short stretch from there ends where a character does.
    constexpr std::size_t clusterWindow = 64;
    // The cluster that starts at `end` is taken whole into this piece, which can therefore run a
    // little past `longestPieceBytes`. Cutting inside it would shape its parts separately.
    const auto clusters = sys::unicode::characterBoundaries(text.substr(end, clusterWindow));
    return clusters.size() > 1 ? end + clusters[1] : text.size();
}

// For a text longer than a piece, one attribute that changes nothing for each piece.
std::vector<PangoAttribute*> pieceBoundaries(std::string_view text) {
    std::vector<PangoAttribute*> pieces;
    if (text.size() <= longestPieceBytes) {
        return pieces;
    }
    // The pieces lie end to end and cover the whole text. The loop relies on `pieceEnd` returning
    // more than `start`. The caller owns the attributes until it puts them into a list.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = pieceEnd(text, start);
        PangoAttribute* piece = pango_attr_fallback_new(TRUE); // fallback is already on
        piece->start_index = static_cast<guint>(start);
        piece->end_index = static_cast<guint>(end);
        pieces.push_back(piece);
        start = end;
    }
    return pieces;
}

} // namespace

// A finished layout with the measurements taken from it. `lines` and `originX` run parallel to
// `result.lines`. The line pointers belong to the layout, so they are good only while this object
// lives and the layout stays unchanged.
struct PangoTextEngine::Impl::Built {
    PangoLayout* layout = nullptr;
    TextLayout result;
    std::vector<PangoLayoutLine*> lines;
    // The x at which each line's own origin lies within the layout, which carries the shift made
    // by centring or right alignment.
    std::vector<double> originX;

    Built() = default;
    // Leaves the source without a layout, so the reference is dropped once. Declaring the move
    // also rules out copies, which would drop it twice.
    Built(Built&& other) noexcept
        : layout(std::exchange(other.layout, nullptr))
        , result(std::move(other.result))
        , lines(std::move(other.lines))
        , originX(std::move(other.originX)) {}
    ~Built() {
        if (layout) {
            g_object_unref(layout);
        }
    }
};

// The context is made from the font map, so `fontMap_` must be initialised first; the order of the
// members in the class decides that.
PangoTextEngine::Impl::Impl()
    : fontMap_(pango_cairo_font_map_new())
    , context_(pango_font_map_create_context(fontMap_)) {
    // Unhinted metrics keep sizes the same at every scale a view is drawn at.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    // Glyph positions keep their fractions for the same reason: rounding each to a whole unit
    // would change the width of a line.
    pango_context_set_round_glyph_positions(context_, FALSE);

    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(fontMap_, &families, &count);
    for (int i = 0; i < count; ++i) {
        // Stored in the form `lowerCased` gives, as `resolvedFamily` looks names up by that key.
        families_.insert(lowerCased(pango_font_family_get_name(families[i])));
    }
    // Only the array is freed; the families in it belong to the font map.
    g_free(families);
}

PangoTextEngine::Impl::~Impl() {
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

// Takes the part before the first hyphen as the family, then tries the installed families, the
// aliases and the fallback in turn. "Menlo-Bold" is looked up as "menlo" and, if that is not
// installed, becomes "DejaVu Sans Mono". An empty name or one starting with a dot goes straight to
// the fallback.
std::string PangoTextEngine::Impl::resolvedFamily(const std::string& name) const {
    const std::string family = name.substr(0, name.find('-'));
    const std::string key = lowerCased(family);
    if (!family.empty() && family[0] != '.') {
        if (families_.contains(key)) {
            // Installed: Pango matches family names without regard to case and spaces.
            return family;
        }
        for (const Alias& alias : aliases) {
            // An alias counts only when its own target is installed.
            if (alias.name == key && families_.contains(lowerCased(alias.family))) {
                return std::string(alias.family);
            }
        }
    }
    return families_.contains(lowerCased(fallbackFamily)) ? fallbackFamily : "Sans";
}

// The caller must free the description returned.
PangoFontDescription* PangoTextEngine::Impl::describe(const Font& font) const {
    PangoFontDescription* description = pango_font_description_new();
    const std::string& name = font.familyName();
    pango_font_description_set_family(description, resolvedFamily(name).c_str());
    // An absolute size is not multiplied by a screen resolution: size 17 means 17 units of the
    // drawing's coordinates. A negative size is taken as 0.
    pango_font_description_set_absolute_size(description,
                                             std::max(font.pointSize(), 0.0) * PANGO_SCALE);
    pango_font_description_set_weight(description, pangoWeight(font.weight()));
    pango_font_description_set_style(description,
                                     font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Comes last so that a suffix overrides the font's own settings: "Menlo-Bold" at regular
    // weight is bold. A suffix that names no weight or slant leaves them as set above.
    if (const std::size_t dash = name.find('-'); dash != std::string::npos) {
        applyFaceSuffix(std::string_view(name).substr(dash + 1), description);
    }
    return description;
}

// The depth below the baseline as a positive number, read from the font's metrics without laying
// out text.
double PangoTextEngine::Impl::descent(const Font& font) const {
    std::lock_guard lock(mutex_);
    PangoFontDescription* description = describe(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(context_, description, nullptr);
    pango_font_description_free(description);
    const int descent = pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    return descent / double(PANGO_SCALE);
}

// The caller must hold `mutex_`, since the shared context is used here. Text, attributes and
// limits are all set before the lines are read, because changing a layout makes Pango throw its
// lines away.
PangoTextEngine::Impl::Built PangoTextEngine::Impl::build(const AttributedString& text,
                                                          const Font& font,
                                                          const TextContainer& container,
                                                          bool dark) const {
    Built built;
    built.layout = pango_layout_new(context_);
    PangoLayout* layout = built.layout;
    // Has the same length in bytes as the original, so the offsets of the runs still fit.
    const std::string utf8 = validUtf8(text.string());
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    PangoFontDescription* base = describe(font);
    pango_layout_set_font_description(layout, base);
    pango_font_description_free(base);

    std::vector<PangoAttribute*> pending = pieceBoundaries(utf8);
    // `end_index` is exclusive: a run at 3 with length 4 covers bytes 3 to 6.
    const auto insert = [&pending](PangoAttribute* attribute, const AttributedString::Run& run) {
        attribute->start_index = static_cast<guint>(run.location);
        attribute->end_index = static_cast<guint>(run.location + run.length);
        pending.push_back(attribute);
    };
    for (const AttributedString::Run& run : text.runs()) {
        const TextAttributes& a = run.attributes;
        if (a.font) {
            PangoFontDescription* description = describe(*a.font);
            // The attribute keeps a copy of the description, so ours is freed straight after.
            insert(pango_attr_font_desc_new(description), run);
            pango_font_description_free(description);
        }
        if (a.foregroundColor) {
            const auto c = a.foregroundColor->resolved(dark).rgba();
            insert(pango_attr_foreground_new(colorChannel(c.red), colorChannel(c.green),
                                             colorChannel(c.blue)),
                   run);
            // Pango's colours carry no alpha, so it gets an attribute of its own. Pango reads an
            // alpha of 0 as not set and would draw a fully transparent colour opaque; 1 of 65535
            // is as good as invisible.
            insert(pango_attr_foreground_alpha_new(std::max<guint16>(colorChannel(c.alpha), 1)),
                   run);
        }
        if (a.backgroundColor) {
            const auto c = a.backgroundColor->resolved(dark).rgba();
            insert(pango_attr_background_new(colorChannel(c.red), colorChannel(c.green),
                                             colorChannel(c.blue)),
                   run);
            insert(pango_attr_background_alpha_new(std::max<guint16>(colorChannel(c.alpha), 1)),
                   run);
        }
        if (a.kern) {
            // `toPango` would turn a negative kern, which tightens the text, into 0. Here -0.5
            // gives -512.
            insert(pango_attr_letter_spacing_new(static_cast<int>(*a.kern * PANGO_SCALE)), run);
        }
        if (a.underline) {
            insert(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), run);
            if (a.underlineColor) {
                const auto c = a.underlineColor->resolved(dark).rgba();
                insert(pango_attr_underline_color_new(colorChannel(c.red), colorChannel(c.green),
                                                      colorChannel(c.blue)),
                       run);
            }
        }
    }
    // In the order of their starts, each one is appended to the list without a search.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const PangoAttribute* a, const PangoAttribute* b) {
                         // Attributes with equal starts compare as neither before the other, so
                         // the stable sort leaves them in the order they were added.
                         return a->start_index < b->start_index;
                     });
    PangoAttrList* attributes = pango_attr_list_new();
    for (PangoAttribute* attribute : pending) {
        // The list takes over each attribute, so `pending` must not free them.
        pango_attr_list_insert(attributes, attribute);
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);

    // The style at the start of the text serves for the whole layout; a paragraph style that
    // begins later has no effect here. Text without one gets the defaults.
    const auto first = text.attributesAt(0);
    const ParagraphStyle style =
        first && first->paragraphStyle ? *first->paragraphStyle : ParagraphStyle{};
    const LineBreakMode mode = container.lineBreakMode.value_or(style.lineBreakMode);
    pango_layout_set_alignment(layout, pangoAlignment(style.alignment));
    pango_layout_set_justify(layout, style.alignment == TextAlignment::justified);
    pango_layout_set_spacing(layout, toPango(style.lineSpacing));

    const bool bounded = container.maxWidth > 0;
    // A single clipped line gets no width, so it runs on past the edge instead of wrapping at the
    // last word that fits. The comparison with `maxWidth` further down then marks it as truncated.
    const bool oneClippedLine = container.maximumLines == 1 && mode == LineBreakMode::byClipping;
    if (bounded && !oneClippedLine) {
        pango_layout_set_width(layout, toPango(container.maxWidth));
        // The second choice breaks between words, and inside a word only when the word is wider
        // than a line.
        pango_layout_set_wrap(layout, mode == LineBreakMode::byCharWrapping ? PANGO_WRAP_CHAR
                                                                            : PANGO_WRAP_WORD_CHAR);
        const bool truncates = mode == LineBreakMode::byTruncatingHead ||
                               mode == LineBreakMode::byTruncatingMiddle ||
                               mode == LineBreakMode::byTruncatingTail;
        if (truncates && container.maximumLines > 0) {
            pango_layout_set_ellipsize(
                layout, mode == LineBreakMode::byTruncatingHead     ? PANGO_ELLIPSIZE_START
                        : mode == LineBreakMode::byTruncatingMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                    : PANGO_ELLIPSIZE_END);
            // A negative height counts lines, but for each paragraph: -2 allows two lines in every
            // one. The loop below therefore still has to limit the lines of the whole text.
            pango_layout_set_height(layout, -container.maximumLines);
        }
    }

    // The lines, cut to the limit, moved down by the paragraph spacing.
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    double shift = 0;
    double width = 0;
    double bottom = 0;
    // Runs at least once, as Pango gives even an empty text one line.
    do {
        if (container.maximumLines > 0 &&
            static_cast<int>(built.lines.size()) == container.maximumLines) {
            // The limit was already reached and another line has come up, so some text is left
            // out.
            built.result.truncated = true;
            break;
        }
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        if (!built.lines.empty() && line->is_paragraph_start) {
            // The shift adds up and moves all the following lines: with a spacing of 6, the third
            // paragraph lies 12 lower than Pango placed it.
            shift += style.paragraphSpacing;
        }
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        PangoRectangle own;
        pango_layout_line_get_extents(line, nullptr, &own);
        TextLine entry;
        entry.location = static_cast<std::size_t>(line->start_index);
        entry.length = static_cast<std::size_t>(line->length);
        entry.frame = Rect{{fromPango(logical.x), fromPango(logical.y) + shift},
                           {fromPango(logical.width), fromPango(logical.height)}};
        entry.baseline = fromPango(pango_layout_iter_get_baseline(iter)) + shift;
        built.result.lines.push_back(entry);
        built.lines.push_back(line);
        // `logical` is measured from the layout's corner and `own` from the line's origin, so the
        // difference is where that origin lies.
        built.originX.push_back(fromPango(logical.x - own.x));
        width = std::max(width, fromPango(logical.width));
        bottom = entry.frame.origin.y + entry.frame.size.height;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    if (pango_layout_is_ellipsized(layout)) {
        built.result.truncated = true;
    }
    if (bounded) {
        if (width > container.maxWidth) {
            built.result.truncated = built.result.truncated || oneClippedLine;
        }
        width = std::min(width, container.maxWidth);
    }
    // Empty text has a zero size although `lines` still holds its one line.
    built.result.size = text.empty() ? Size{} : Size{width, bottom};
    return built;
}

TextLayout PangoTextEngine::Impl::layout(const AttributedString& text, const Font& font,
                                         const TextContainer& container) const {
    std::lock_guard lock(mutex_);
    // Colours do not affect measurements, so the light style will do. The Pango layout is released
    // with the temporary, while the lock is still held.
    return build(text, font, container, false).result;
}

std::optional<std::size_t> PangoTextEngine::Impl::characterIndex(const AttributedString& text,
                                                                 const Font& font,
                                                                 const TextContainer& container,
                                                                 Point point) const {
    std::lock_guard lock(mutex_);
    // Declared after the lock and so destroyed before it, which keeps the release of the layout
    // under the mutex.
    const Built built = build(text, font, container, false);
    for (std::size_t i = 0; i < built.lines.size(); ++i) {
        const Rect& frame = built.result.lines[i].frame;
        // The right and bottom edges are left out, so a point on the edge shared by two lines
        // belongs to the lower one.
        if (point.y < frame.minY() || point.y >= frame.minY() + frame.height() ||
            point.x < frame.minX() || point.x >= frame.minX() + frame.width()) {
            continue;
        }
        int index = 0;
        int trailing = 0;
        // Pango wants x measured from the line's own origin. `trailing` is not used: the right
        // half of a character gives the same index as its left half.
        const gboolean inside = pango_layout_line_x_to_index(
            built.lines[i], toPango(point.x - built.originX[i]), &index, &trailing);
        if (inside) {
            return static_cast<std::size_t>(index);
        }
    }
    // Points in the gap between paragraphs or beside a short line hit no character.
    return std::nullopt;
}

void PangoTextEngine::Impl::draw(cairo_t* cairo, const AttributedString& text, const Font& font,
                                 const TextContainer& container, Point origin,
                                 std::optional<double> centringHeight, const Color& color,
                                 bool dark) const {
    std::lock_guard lock(mutex_);
    const Built built = build(text, font, container, dark);
    if (centringHeight) {
        // Text 20 tall in a box of 40 moves down by 10. Text taller than the box gets a negative
        // shift and sticks out equally above and below.
        origin.y += (*centringHeight - built.result.size.height) / 2;
    }
    const auto c = color.resolved(dark).rgba();
    cairo_save(cairo);
    // The colour for text without a foreground of its own; runs that have one are painted in
    // theirs.
    cairo_set_source_rgba(cairo, c.red, c.green, c.blue, c.alpha);
    for (std::size_t i = 0; i < built.lines.size(); ++i) {
        // Pango draws a line from its baseline at the current point. Lines are shown one by one
        // because the paragraph shift and the line limit are known only to `built`, so drawing the
        // whole layout at once would ignore both.
        cairo_move_to(cairo, origin.x + built.originX[i],
                      origin.y + built.result.lines[i].baseline);
        pango_cairo_show_layout_line(cairo, built.lines[i]);
    }
    cairo_restore(cairo);
}

PangoTextEngine::PangoTextEngine()
    : impl_(std::make_unique<Impl>()) {}

PangoTextEngine::~PangoTextEngine() = default;

std::shared_ptr<const PangoTextEngine> PangoTextEngine::shared() {
    // Made on the first call, which the language guarantees happens once even with several
    // threads.
    static const std::shared_ptr<const PangoTextEngine> engine =
        std::make_shared<PangoTextEngine>();
    return engine;
}

void PangoTextEngine::install() {
    TextMeasurer::setCurrent(shared());
}

Size PangoTextEngine::measure(const AttributedString& text, const Font& font, double maxWidth,
                              int maximumLines) const {
    // Word wrapping is named outright so that the paragraph style's own line break mode has no say
    // in the measurement.
    return layout(text, font, TextContainer{maxWidth, maximumLines, LineBreakMode::byWordWrapping})
        .size;
}

double PangoTextEngine::lineHeight(const Font& font) const {
    // Some character is needed, as empty text would give a height of 0.
    const TextLayout line = layout(AttributedString("X"), font, {});
    return line.size.height;
}

double PangoTextEngine::ascender(const Font& font) const {
    const TextLayout line = layout(AttributedString("X"), font, {});
    // The only line starts at the top of the layout, so its baseline is the distance from the top
    // of the line.
    return line.lines.empty() ? 0 : line.lines.front().baseline;
}

double PangoTextEngine::descender(const Font& font) const {
    // Negative for depth below the baseline; `leading` counts on this sign.
    return -impl_->descent(font);
}

double PangoTextEngine::leading(const Font& font) const {
    // What the line height leaves over beyond ascent and descent: 20 - 15 + (-4) = 1. Small
    // differences between the layout and the font's metrics could make it negative, hence the
    // floor of 0.
    return std::max(0.0, lineHeight(font) - ascender(font) + descender(font));
}

TextLayout PangoTextEngine::layout(const AttributedString& text, const Font& font,
                                   const TextContainer& container) const {
    return impl_->layout(text, font, container);
}

std::optional<std::size_t> PangoTextEngine::characterIndex(const AttributedString& text,
                                                           const Font& font,
                                                           const TextContainer& container,
                                                           Point point) const {
    return impl_->characterIndex(text, font, container, point);
}

std::string PangoTextEngine::resolvedFamily(const Font& font) const {
    // Takes no lock, since the lookup reads `families_` and leaves the Pango context alone.
    return impl_->resolvedFamily(font.familyName());
}

} // namespace sys::ui

// Fontconfig keeps a few allocations of its per-process caches where LeakSanitizer cannot see
// them; they are made once and are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
