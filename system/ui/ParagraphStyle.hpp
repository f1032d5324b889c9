// Stands for the platform's paragraph style: alignment, line breaking and spacing of a paragraph.
// `isMutable` marks a style made as the platform's mutable kind, which some callers test for.
#pragma once

namespace sys::ui {

enum class TextAlignment { left, center, right, justified, natural };
enum class LineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle,
};

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;
    LineBreakMode lineBreakMode = LineBreakMode::byWordWrapping;
    double lineSpacing = 0;
    double paragraphSpacing = 0;
    bool isMutable = false;
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

} // namespace sys::ui
