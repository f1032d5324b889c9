// Test support: the boxes of a typeset formula with their places measured from the formula's
// baseline origin, found by role or by glyph, and the font's constants.
#pragma once

#include "system/ui/math/MathBox.hpp"
#include "system/ui/math/MathFont.hpp"
#include "system/ui/math/MathFormula.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sys::ui::math::testing {

struct PlacedBox {
    const MathBox* box = nullptr;
    double x = 0;
    double y = 0;
    double top() const { return y + box->ascent; }
    double bottom() const { return y - box->descent; }
    double right() const { return x + box->width; }
    double height() const { return box->ascent + box->descent; }
};

inline void collectBoxes(const MathBox& box, double x, double y,
                         const std::function<bool(const MathBox&)>& wanted,
                         std::vector<PlacedBox>& found) {
    const double left = x + box.x;
    const double baseline = y + box.y;
    if (wanted(box)) {
        found.push_back({&box, left, baseline});
    }
    for (const auto& child : box.children) {
        collectBoxes(child, left, baseline, wanted, found);
    }
}

inline std::vector<PlacedBox> boxesWithRole(const MathBox& root, BoxRole role) {
    std::vector<PlacedBox> found;
    collectBoxes(
        root, -root.x, -root.y, [role](const MathBox& box) { return box.role == role; }, found);
    return found;
}

// The one box with the role; fails the test when there is none or more than one.
inline PlacedBox onlyBox(const MathBox& root, BoxRole role) {
    const auto found = boxesWithRole(root, role);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? PlacedBox{&root} : found[0];
}

inline const MathConstants& constants() {
    return MathFont::shared()->constants();
}

// The glyph boxes, left to right as typeset.
inline std::vector<PlacedBox> glyphBoxes(const MathBox& root) {
    std::vector<PlacedBox> found;
    collectBoxes(
        root, -root.x, -root.y, [](const MathBox& box) { return box.kind == MathBox::Kind::glyph; },
        found);
    return found;
}

// The formula typeset without the cache; fails the test on an error.
inline MathBox typesetOrFail(const std::string& latex, double size = 20,
                             MathStyle style = MathStyle::display) {
    MathFormula formula = typesetLatex(latex, size, style);
    EXPECT_FALSE(formula.error) << latex << ": " << formula.error.value_or("");
    return formula.box ? std::move(*formula.box) : MathBox{};
}

} // namespace sys::ui::math::testing
