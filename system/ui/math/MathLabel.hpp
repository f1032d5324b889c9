// Stands for the third-party math label: a view that typesets display LaTeX at a font size, in
// a colour and an alignment inside its insets, reports its size, and holds an error (with a
// message) for LaTeX it cannot typeset, in which case it draws nothing and takes no room.
// A formula wider than the label is not broken or shrunk: it starts at the leading inset and
// runs past the trailing edge, and its fitting size stays its natural size.
#pragma once

#include "system/ui/ParagraphStyle.hpp"
#include "system/ui/View.hpp"
#include "system/ui/math/MathFormula.hpp"

#include <memory>
#include <optional>
#include <string>

namespace sys::ui::math {

// The style a label typesets in: display (big operators, limits above and below) or text.
enum class MathLabelMode { display, text };

class MathLabel : public View {
public:
    using View::View;

    const std::string& latex() const { return latex_; }
    void setLatex(std::string latex);
    double fontSize() const { return fontSize_; }
    void setFontSize(double fontSize);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment) { textAlignment_ = alignment; }
    EdgeInsets contentInsets() const { return contentInsets_; }
    void setContentInsets(EdgeInsets insets);
    MathLabelMode labelMode() const { return labelMode_; }
    void setLabelMode(MathLabelMode mode);

    // Why the LaTeX cannot be typeset; absent when it can (or when there is none).
    const std::optional<std::string>& error() const;
    // The typeset formula; absent without LaTeX or with an error.
    const MathBox* formulaBox() const;

    // The formula's size with the insets; zero without a formula.
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void draw(DrawingContext& context) const override;

private:
    void typeset();

    std::string latex_;
    double fontSize_ = 20;
    Color textColor_ = Color::black();
    TextAlignment textAlignment_ = TextAlignment::left;
    EdgeInsets contentInsets_;
    MathLabelMode labelMode_ = MathLabelMode::display;
    std::shared_ptr<const MathFormula> formula_;
};

} // namespace sys::ui::math
