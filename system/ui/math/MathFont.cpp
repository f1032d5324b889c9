/*
 * Finds the installed math font through fontconfig, opens it with HarfBuzz and answers questions
 * about its glyphs in ems. The shared object is made once: the file is located, checked for a MATH
 * table, wrapped in the two HarfBuzz handles, and its constants are copied into a plain struct by
 * the constructor. After that the methods only read the font, turning HarfBuzz's integer font
 * units into fractions of the em on the way out. When a loading step fails, callers get a null
 * pointer and no half-built font.
 */
#include "system/ui/math/MathFont.hpp"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

namespace sys::ui::math {

namespace {

// Serves both as the query and as the exact family name the answer must carry. In fontconfig's
// name syntax '-' and ':' have a meaning of their own, so a name containing them would need
// escaping in the query but not in the comparison.
constexpr const char* mathFamily = "Latin Modern Math";

// The file fontconfig knows for the math family, when it is installed under that name.
std::optional<std::string> mathFontFile() {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(mathFamily));
    // Fontconfig expects both substitutions on a pattern before it is matched; they apply the
    // configuration's rules and fill in defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // A match is the closest font, not necessarily the one asked for: without the family
    // installed, some other font comes back. Hence the comparison of the family name below.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::optional<std::string> file;
    FcChar8* family = nullptr;
    FcChar8* path = nullptr;
    // Only the first family name listed for the match is compared. The strings obtained here
    // belong to the match.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string_view(reinterpret_cast<const char*>(family)) == mathFamily &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // Copies the path, as the pointer dies with the match a few lines below.
        file = reinterpret_cast<const char*>(path);
    }
    if (match) {
        FcPatternDestroy(match);
    }
    return file;
}

// Selects the vertical or the horizontal constructions of the MATH table. The same choice has to
// be used for variants, assembly and overlap of one stretched glyph.
hb_direction_t direction(bool vertical) {
    return vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
}

// Maps by name, so the order of the enumerators in KernCorner is free to differ from HarfBuzz's.
hb_ot_math_kern_t kernOf(KernCorner corner) {
    switch (corner) {
    case KernCorner::topRight:
        return HB_OT_MATH_KERN_TOP_RIGHT;
    case KernCorner::topLeft:
        return HB_OT_MATH_KERN_TOP_LEFT;
    case KernCorner::bottomRight:
        return HB_OT_MATH_KERN_BOTTOM_RIGHT;
    case KernCorner::bottomLeft:
        return HB_OT_MATH_KERN_BOTTOM_LEFT;
    }
    // Reached only with a value outside the four enumerators. Leaving out a default case lets the
    // compiler warn when an enumerator is added and not mapped.
    return HB_OT_MATH_KERN_TOP_RIGHT;
}

} // namespace

// Owns one reference to the face and one to the font. Loading fills it step by step, so an early
// return cleans up whatever was created by then.
struct MathFont::Handles {
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    double unitsPerEm = 1000;

    // Dividing by a double keeps the fraction: with 1000 units per em, 250 units give 0.25. The
    // sign survives, which matters for negative kerns.
    double em(hb_position_t value) const { return value / unitsPerEm; }
    double constant(hb_ot_math_constant_t which) const {
        return em(hb_ot_math_get_constant(font, which));
    }
    // Percentages are plain numbers that do not depend on the units per em: 70 becomes 0.7. Sent
    // through em with 1000 units per em, it would become 0.07.
    double percent(hb_ot_math_constant_t which) const {
        return hb_ot_math_get_constant(font, which) / 100.0;
    }

    // HarfBuzz's destroy functions ignore null, so this also works when loading stopped before the
    // face or the font existed.
    ~Handles() {
        hb_font_destroy(font);
        hb_face_destroy(face);
    }
};

// The local static is initialised once, even with several threads calling. A failed load is
// remembered too: a font installed later is not noticed until the process starts again.
const MathFont* MathFont::shared() {
    static const std::unique_ptr<MathFont> font = load();
    return font.get();
}

std::unique_ptr<MathFont> MathFont::load() {
    const auto file = mathFontFile();
    if (!file) {
        return nullptr;
    }
    auto handles = std::make_unique<Handles>();
    // Gives null when the file cannot be read, for example when fontconfig's cache still names a
    // file that has gone.
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file->c_str());
    if (!blob) {
        return nullptr;
    }
    // Index 0 takes the first face, should the file be a collection.
    handles->face = hb_face_create(blob, 0);
    // The face holds its own reference to the data, so this one can be released at once.
    hb_blob_destroy(blob);
    // Without a MATH table the constants and constructions would be missing, so the font counts as
    // absent. The face is released through the handles.
    if (!hb_ot_math_has_data(handles->face)) {
        return nullptr;
    }
    handles->unitsPerEm = hb_face_get_upem(handles->face);
    // A new HarfBuzz font has its scale set to the units per em. No other scale is set, so
    // positions come back in font units, which is what dividing by unitsPerEm relies on.
    handles->font = hb_font_create(handles->face);
    // Further changes to the font are ignored from here on, which suits an object shared by the
    // whole process.
    hb_font_make_immutable(handles->font);
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<MathFont>(new MathFont(std::move(handles), *file));
}

MathFont::MathFont(std::unique_ptr<Handles> handles, std::string file)
    : handles_(std::move(handles))
    , file_(std::move(file)) {
    // Reads through the member, as the parameter of nearly the same name has been moved from by
    // now.
    const Handles& h = *handles_;
    MathConstants& c = constants_;
    // This scale, the next one and the degree's raise at the end are percentages; the other
    // constants are lengths and go through constant.
    c.scriptScale = h.percent(HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN);
    c.scriptScriptScale = h.percent(HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN);
    c.delimitedSubFormulaMinHeight =
        h.constant(HB_OT_MATH_CONSTANT_DELIMITED_SUB_FORMULA_MIN_HEIGHT);
    c.displayOperatorMinHeight = h.constant(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT);
    c.axisHeight = h.constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT);
    c.accentBaseHeight = h.constant(HB_OT_MATH_CONSTANT_ACCENT_BASE_HEIGHT);
    c.subscriptShiftDown = h.constant(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN);
    c.subscriptTopMax = h.constant(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX);
    c.subscriptBaselineDropMin = h.constant(HB_OT_MATH_CONSTANT_SUBSCRIPT_BASELINE_DROP_MIN);
    c.superscriptShiftUp = h.constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP);
    c.superscriptShiftUpCramped = h.constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED);
    c.superscriptBottomMin = h.constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN);
    c.superscriptBaselineDropMax = h.constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX);
    c.subSuperscriptGapMin = h.constant(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN);
    c.superscriptBottomMaxWithSubscript =
        h.constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MAX_WITH_SUBSCRIPT);
    c.spaceAfterScript = h.constant(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT);
    c.upperLimitGapMin = h.constant(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN);
    c.upperLimitBaselineRiseMin = h.constant(HB_OT_MATH_CONSTANT_UPPER_LIMIT_BASELINE_RISE_MIN);
    c.lowerLimitGapMin = h.constant(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN);
    c.lowerLimitBaselineDropMin = h.constant(HB_OT_MATH_CONSTANT_LOWER_LIMIT_BASELINE_DROP_MIN);
    c.fractionNumeratorShiftUp = h.constant(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP);
    c.fractionNumeratorDisplayStyleShiftUp =
        h.constant(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP);
    c.fractionDenominatorShiftDown =
        h.constant(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN);
    c.fractionDenominatorDisplayStyleShiftDown =
        h.constant(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN);
    c.fractionNumeratorGapMin = h.constant(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN);
    c.fractionNumDisplayStyleGapMin =
        h.constant(HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN);
    c.fractionRuleThickness = h.constant(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS);
    c.stackTopShiftUp = h.constant(HB_OT_MATH_CONSTANT_STACK_TOP_SHIFT_UP);
    c.stackTopDisplayStyleShiftUp =
        h.constant(HB_OT_MATH_CONSTANT_STACK_TOP_DISPLAY_STYLE_SHIFT_UP);
    c.stackBottomShiftDown = h.constant(HB_OT_MATH_CONSTANT_STACK_BOTTOM_SHIFT_DOWN);
    c.stackBottomDisplayStyleShiftDown =
        h.constant(HB_OT_MATH_CONSTANT_STACK_BOTTOM_DISPLAY_STYLE_SHIFT_DOWN);
    c.stackGapMin = h.constant(HB_OT_MATH_CONSTANT_STACK_GAP_MIN);
    c.stackDisplayStyleGapMin = h.constant(HB_OT_MATH_CONSTANT_STACK_DISPLAY_STYLE_GAP_MIN);
    c.stretchStackGapAboveMin = h.constant(HB_OT_MATH_CONSTANT_STRETCH_STACK_GAP_ABOVE_MIN);
    c.stretchStackGapBelowMin = h.constant(HB_OT_MATH_CONSTANT_STRETCH_STACK_GAP_BELOW_MIN);
    c.fractionDenominatorGapMin = h.constant(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN);
    c.fractionDenomDisplayStyleGapMin =
        h.constant(HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN);
    c.overbarVerticalGap = h.constant(HB_OT_MATH_CONSTANT_OVERBAR_VERTICAL_GAP);
    c.overbarRuleThickness = h.constant(HB_OT_MATH_CONSTANT_OVERBAR_RULE_THICKNESS);
    c.overbarExtraAscender = h.constant(HB_OT_MATH_CONSTANT_OVERBAR_EXTRA_ASCENDER);
    c.underbarVerticalGap = h.constant(HB_OT_MATH_CONSTANT_UNDERBAR_VERTICAL_GAP);
    c.underbarRuleThickness = h.constant(HB_OT_MATH_CONSTANT_UNDERBAR_RULE_THICKNESS);
    c.underbarExtraDescender = h.constant(HB_OT_MATH_CONSTANT_UNDERBAR_EXTRA_DESCENDER);
    c.radicalVerticalGap = h.constant(HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP);
    c.radicalDisplayStyleVerticalGap =
        h.constant(HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP);
    c.radicalRuleThickness = h.constant(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS);
    c.radicalExtraAscender = h.constant(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER);
    c.radicalKernBeforeDegree = h.constant(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE);
    c.radicalKernAfterDegree = h.constant(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE);
    // A percentage again: 60 in the table gives 0.6.
    c.radicalDegreeBottomRaise = h.percent(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT);
}

// Defined here, where Handles is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
MathFont::~MathFont() = default;

// Looks the character up in the font's character map, without shaping or substitution. A character
// the font lacks gives nothing, not the missing-glyph box.
std::optional<GlyphId> MathFont::glyph(char32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(handles_->font, codepoint, &glyph)) {
        return std::nullopt;
    }
    return glyph;
}

GlyphMetrics MathFont::metrics(GlyphId glyph) const {
    const Handles& h = *handles_;
    GlyphMetrics metrics;
    metrics.advance = h.em(hb_font_get_glyph_h_advance(h.font, glyph));
    hb_glyph_extents_t extents{};
    // A glyph without extents keeps an ascent and descent of zero; its advance is still set.
    if (hb_font_get_glyph_extents(h.font, glyph, &extents)) {
        metrics.ascent = h.em(extents.y_bearing);
        // HarfBuzz measures upwards from the baseline, with a negative height for the ink's extent
        // down from its top. A bearing of 700 and a height of -900 put the bottom at -200, so the
        // descent is 0.2 em. Ink wholly above the baseline has a negative descent.
        metrics.descent = -h.em(extents.y_bearing + extents.height);
    }
    metrics.italicCorrection = h.em(hb_ot_math_get_glyph_italics_correction(h.font, glyph));
    metrics.topAccentAttachment = h.em(hb_ot_math_get_glyph_top_accent_attachment(h.font, glyph));
    return metrics;
}

double MathFont::kerning(GlyphId glyph, KernCorner corner, double height) const {
    const Handles& h = *handles_;
    // The table is looked up in font units, so 0.25 em becomes 250 with 1000 units per em. The
    // cast drops any fraction towards zero.
    const auto units = static_cast<hb_position_t>(height * h.unitsPerEm);
    return h.em(hb_ot_math_get_glyph_kerning(h.font, glyph, kernOf(corner), units));
}

std::vector<GlyphVariant> MathFont::variants(GlyphId glyph, bool vertical) const {
    const Handles& h = *handles_;
    std::vector<GlyphVariant> result;
    hb_ot_math_glyph_variant_t found[16];
    unsigned offset = 0;
    for (;;) {
        // Holds the room in the array on the way in and the number written on the way out, so it
        // is reset for each page. Twenty variants arrive as 16 and then 4.
        unsigned count = 16;
        const unsigned total = hb_ot_math_get_glyph_variants(h.font, glyph, direction(vertical),
                                                             offset, &count, found);
        for (unsigned i = 0; i < count; ++i) {
            result.push_back({found[i].glyph, h.em(found[i].advance)});
        }
        offset += count;
        // An empty page also ends the loop, so it cannot spin if the total promises more than is
        // delivered. A glyph without variants leaves here on the first pass with an empty result.
        if (count == 0 || offset >= total) {
            break;
        }
    }
    return result;
}

std::vector<GlyphPart> MathFont::assembly(GlyphId glyph, bool vertical) const {
    const Handles& h = *handles_;
    std::vector<GlyphPart> result;
    hb_ot_math_glyph_part_t found[16];
    unsigned offset = 0;
    for (;;) {
        unsigned count = 16;
        // Pages through the parts as variants does. The final null declines the italic correction
        // of the assembled glyph.
        const unsigned total = hb_ot_math_get_glyph_assembly(h.font, glyph, direction(vertical),
                                                             offset, &count, found, nullptr);
        for (unsigned i = 0; i < count; ++i) {
            result.push_back({found[i].glyph, h.em(found[i].start_connector_length),
                              h.em(found[i].end_connector_length), h.em(found[i].full_advance),
                              (found[i].flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) != 0});
        }
        offset += count;
        if (count == 0 || offset >= total) {
            break;
        }
    }
    return result;
}

double MathFont::minConnectorOverlap(bool vertical) const {
    return handles_->em(hb_ot_math_get_min_connector_overlap(handles_->font, direction(vertical)));
}

std::vector<ShapedGlyph> MathFont::shape(std::string_view text) const {
    const Handles& h = *handles_;
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole text is both the item and its context. HarfBuzz takes lengths as int, so the text
    // has to fit in one.
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0,
                       static_cast<int>(text.size()));
    // Shaping needs a direction, a script and a language; here they are inferred from the text and
    // the locale.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(h.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<ShapedGlyph> glyphs;
    glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, the field named codepoint holds a glyph index, no longer a character. The
        // vertical advance is left out, as ShapedGlyph has no place for it.
        glyphs.push_back({infos[i].codepoint, h.em(positions[i].x_offset),
                          h.em(positions[i].y_offset), h.em(positions[i].x_advance)});
    }
    // The info and position arrays belong to the buffer, so it is released only after they have
    // been copied.
    hb_buffer_destroy(buffer);
    return glyphs;
}

} // namespace sys::ui::math

// Fontconfig keeps a few allocations of its configuration where LeakSanitizer cannot see them;
// they are made once and are not leaks of ours. Weak, as the text engine, where a program links
// it too, declares the same.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
