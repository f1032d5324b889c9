// The Zuvel kit's frame arithmetic for views: edges, centre and size whose setters align the
// result to the screen's pixel grid (positions rounded to the nearest pixel, sizes up to the
// next), setters that do not align, sizing to fit, hugging subviews, centring in the superview,
// a label's text baseline, a font's leading, the first descendant of a class and the app's root
// safe-area insets.
#pragma once

#include "system/ui/Label.hpp"
#include "system/ui/View.hpp"

#include <memory>

namespace zuvel {

using sys::ui::EdgeInsets;
using sys::ui::Point;
using sys::ui::Rect;
using sys::ui::Size;
using sys::ui::View;

// Points to pixels at one scale.
struct PixelGrid {
    double scale = 1;

    // The main screen's scale, read on the first use and kept for the process.
    static const PixelGrid& screen();
    // Rounded to the nearest pixel, halves away from zero.
    double position(double value) const;
    // Rounded up to the next pixel.
    double size(double value) const;
};

Rect zuvelFrame(const View& view);
void setZuvelFrame(View& view, Rect frame, const PixelGrid& grid = PixelGrid::screen());
Point zuvelOrigin(const View& view);
void setZuvelOrigin(View& view, Point origin, const PixelGrid& grid = PixelGrid::screen());
Point zuvelCenter(const View& view);
void setZuvelCenter(View& view, Point center, const PixelGrid& grid = PixelGrid::screen());
double zuvelCenterX(const View& view);
void setZuvelCenterX(View& view, double x, const PixelGrid& grid = PixelGrid::screen());
double zuvelCenterY(const View& view);
void setZuvelCenterY(View& view, double y, const PixelGrid& grid = PixelGrid::screen());
double zuvelLeft(const View& view);
void setZuvelLeft(View& view, double x, const PixelGrid& grid = PixelGrid::screen());
double zuvelTop(const View& view);
void setZuvelTop(View& view, double y, const PixelGrid& grid = PixelGrid::screen());
double zuvelRight(const View& view);
void setZuvelRight(View& view, double right, const PixelGrid& grid = PixelGrid::screen());
double zuvelBottom(const View& view);
void setZuvelBottom(View& view, double bottom, const PixelGrid& grid = PixelGrid::screen());
double zuvelWidth(const View& view);
void setZuvelWidth(View& view, double width, const PixelGrid& grid = PixelGrid::screen());
double zuvelHeight(const View& view);
void setZuvelHeight(View& view, double height, const PixelGrid& grid = PixelGrid::screen());
Size zuvelSize(const View& view);
void setZuvelSize(View& view, Size size, const PixelGrid& grid = PixelGrid::screen());

// Not aligned.
void setZuvelNOrigin(View& view, Point origin);
void setZuvelNLeft(View& view, double x);
void setZuvelNTop(View& view, double y);
void setZuvelNWidth(View& view, double width);
void setZuvelNHeight(View& view, double height);
void setZuvelNSize(View& view, Size size);

// Follows the superview's size from now on and takes its bounds' size at the origin.
void zuvelFillSuperview(View& view);
// The size the view asks for within the width, each side rounded up to a whole point; the view
// takes it at its origin.
Size zuvelSizeToFitWidth(View& view, double width);
// The view sizes itself to fit; its width becomes the fitted width plus the delta, up to a whole
// point, and its origin and height are put back. The width is answered.
double zuvelSizeWidthToFitWithDelta(View& view, double delta);
double zuvelSizeWidthToFit(View& view);
// The view sizes itself to fit, then takes the integral frame of its origin and its size grown
// by the delta; the size is answered.
Size zuvelSizeToFitWithDelta(View& view, Size delta);
// Width and height := the largest right and bottom edge of the subviews, up to whole points.
void zuvelHugSubviews(View& view);
void zuvelHugSubviewsHorizontally(View& view);
void zuvelHugSubviewsVertically(View& view);

void zuvelCenterInContainer(View& view, const PixelGrid& grid = PixelGrid::screen());
void zuvelCenterInContainerHorizontaly(View& view, const PixelGrid& grid = PixelGrid::screen());
void zuvelCenterInContainerVertically(View& view, const PixelGrid& grid = PixelGrid::screen());
// Half the bounds' size; the bounds' origin is not added.
Point zuvelBoundsCenter(const View& view);
double zuvelBoundsCenterX(const View& view);
double zuvelBoundsCenterY(const View& view);

// The font's leading, from the current text engine's metrics of the font.
double zuvelLeading(const sys::ui::Font& font);
// The y of the label's text baseline in its superview: the text, measured at the label's width,
// centred down the frame, its last line's baseline a descender above the block's bottom.
double zuvelBaselineY(const sys::ui::Label& label);
// Moves the label vertically so that its baseline lies at `y`.
void setZuvelBaselineY(sys::ui::Label& label, double y,
                       const PixelGrid& grid = PixelGrid::screen());
// The same for a one-line label whose runs mix fonts: measured in the run font (the label's for
// runs without one) of the largest line height, the first of equal ones.
double zuvelBaselineYOfSingleLineAttributedText(const sys::ui::Label& label);
void setZuvelBaselineYOfSingleLineAttributedText(sys::ui::Label& label, double y,
                                                 const PixelGrid& grid = PixelGrid::screen());
// The baseline one level further out: the superview's y plus `zuvelBaselineY` (the baseline
// itself for a label without a superview). Setting it moves the superview, not the label.
double zuvelSuperviewBaselineY(const sys::ui::Label& label);
void setZuvelSuperviewBaselineY(sys::ui::Label& label, double y,
                                const PixelGrid& grid = PixelGrid::screen());

// The view itself when it is a T, else the first direct subview that is, else the same search
// in each subview in order.
template <class T>
std::shared_ptr<T> zuvelFirstDescendantViewOfClass(const std::shared_ptr<View>& view) {
    if (auto match = std::dynamic_pointer_cast<T>(view)) {
        return match;
    }
    for (const auto& subview : view->subviews()) {
        if (auto match = std::dynamic_pointer_cast<T>(subview)) {
            return match;
        }
    }
    for (const auto& subview : view->subviews()) {
        if (auto match = zuvelFirstDescendantViewOfClass<T>(subview)) {
            return match;
        }
    }
    return nullptr;
}

// The safe-area insets of the key window's root view, read on the first call that finds one and
// kept for the process; zero insets (and another try next time) before there is one.
EdgeInsets zuvelRootViewSafeAreaInsets();

} // namespace zuvel
