/*
 * Reads and changes view frames by edge, centre, size and text baseline. Setters that take a pixel
 * grid snap the value first, positions to the nearest pixel and sizes up to the next one; most
 * then call the matching N setter, which stores its value unsnapped by editing a copy of the
 * frame. The centre, right and bottom setters work out an origin from the current size, so the
 * size has to be set before them. Baseline setters measure where the baseline is now and move the
 * frame by the difference.
 */
#include "platform/device/ZuvelGeometry.hpp"

#include "system/ui/Application.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/TextMeasurer.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zuvel {
namespace {

// Sets the view's frame to its current frame as `change` edits it.
template <class Change>
void changeFrame(View& view, Change change) {
    Rect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

} // namespace

const PixelGrid& PixelGrid::screen() {
    // The main screen's scale is read on the first call and kept for the rest of the process.
    static const PixelGrid grid{sys::ui::Screen::main().scale()};
    return grid;
}

double PixelGrid::position(double value) const {
    // At scale 2, 10.3 becomes 20.6 pixels, rounds to 21 and gives 10.5. Halves round away from
    // zero.
    return std::round(value * scale) / scale;
}

double PixelGrid::size(double value) const {
    // Rounding up keeps content from losing a fraction of a pixel: at scale 2, 10.1 becomes 20.2
    // pixels, then 21, and gives 10.5.
    return std::ceil(value * scale) / scale;
}

Rect zuvelFrame(const View& view) {
    return view.frame();
}
Point zuvelOrigin(const View& view) {
    return view.frame().origin;
}
Point zuvelCenter(const View& view) {
    const Rect f = view.frame();
    return {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
}
double zuvelCenterX(const View& view) {
    return zuvelCenter(view).x;
}
double zuvelCenterY(const View& view) {
    return zuvelCenter(view).y;
}
double zuvelLeft(const View& view) {
    return view.frame().origin.x;
}
double zuvelTop(const View& view) {
    return view.frame().origin.y;
}
double zuvelRight(const View& view) {
    return view.frame().origin.x + view.frame().size.width;
}
double zuvelBottom(const View& view) {
    return view.frame().origin.y + view.frame().size.height;
}
double zuvelWidth(const View& view) {
    return view.frame().size.width;
}
double zuvelHeight(const View& view) {
    return view.frame().size.height;
}
Size zuvelSize(const View& view) {
    return view.frame().size;
}

void setZuvelFrame(View& view, Rect frame, const PixelGrid& grid) {
    // Origin and size are snapped separately, so the far edge can shift: at scale 2, x 10.3 and
    // width 20.1 become 10.5 and 20.5, which puts the right edge at 31 instead of 30.4.
    view.setFrame({{grid.position(frame.origin.x), grid.position(frame.origin.y)},
                   {grid.size(frame.size.width), grid.size(frame.size.height)}});
}

void setZuvelOrigin(View& view, Point origin, const PixelGrid& grid) {
    setZuvelNOrigin(view, {grid.position(origin.x), grid.position(origin.y)});
}

void setZuvelCenter(View& view, Point center, const PixelGrid& grid) {
    const Size size = view.frame().size;
    // The origin is what gets snapped, not the centre. At scale 1, a view 5 wide centred on 10 has
    // its left edge moved from 7.5 to 8, so its centre ends at 10.5.
    setZuvelOrigin(view, {center.x - size.width / 2, center.y - size.height / 2}, grid);
}

void setZuvelCenterX(View& view, double x, const PixelGrid& grid) {
    setZuvelLeft(view, x - view.frame().size.width / 2, grid);
}

void setZuvelCenterY(View& view, double y, const PixelGrid& grid) {
    setZuvelTop(view, y - view.frame().size.height / 2, grid);
}

void setZuvelLeft(View& view, double x, const PixelGrid& grid) {
    setZuvelNLeft(view, grid.position(x));
}

void setZuvelTop(View& view, double y, const PixelGrid& grid) {
    setZuvelNTop(view, grid.position(y));
}

void setZuvelRight(View& view, double right, const PixelGrid& grid) {
    setZuvelLeft(view, right - view.frame().size.width, grid);
}

void setZuvelBottom(View& view, double bottom, const PixelGrid& grid) {
    setZuvelTop(view, bottom - view.frame().size.height, grid);
}

void setZuvelWidth(View& view, double width, const PixelGrid& grid) {
    setZuvelNWidth(view, grid.size(width));
}

void setZuvelHeight(View& view, double height, const PixelGrid& grid) {
    setZuvelNHeight(view, grid.size(height));
}

void setZuvelSize(View& view, Size size, const PixelGrid& grid) {
    setZuvelNSize(view, {grid.size(size.width), grid.size(size.height)});
}

void setZuvelNOrigin(View& view, Point origin) {
    changeFrame(view, [&](Rect& f) { f.origin = origin; });
}

void setZuvelNLeft(View& view, double x) {
    changeFrame(view, [&](Rect& f) { f.origin.x = x; });
}

void setZuvelNTop(View& view, double y) {
    changeFrame(view, [&](Rect& f) { f.origin.y = y; });
}

void setZuvelNWidth(View& view, double width) {
    changeFrame(view, [&](Rect& f) { f.size.width = width; });
}

void setZuvelNHeight(View& view, double height) {
    changeFrame(view, [&](Rect& f) { f.size.height = height; });
}

void setZuvelNSize(View& view, Size size) {
    changeFrame(view, [&](Rect& f) { f.size = size; });
}

void zuvelFillSuperview(View& view) {
    // The mask is set even without a superview; it lets the view follow later size changes of the
    // superview it has by then.
    view.setAutoresizingMask(sys::ui::flexibleWidth | sys::ui::flexibleHeight);
    if (auto superview = view.superview()) {
        // A frame is expressed in the superview's own coordinates, so its bounds size is used with
        // a zero origin; its frame would bring in its offset within its own parent.
        view.setFrame({{0, 0}, superview->bounds().size});
    }
}

Size zuvelSizeToFitWidth(View& view, double width) {
    // The height is left practically unlimited so that content can wrap within the width. The
    // result takes the fitting width, which may be smaller than the one offered.
    const Size fitting = view.sizeThatFits({width, std::numeric_limits<double>::max()});
    const Size size{std::ceil(fitting.width), std::ceil(fitting.height)};
    setZuvelNSize(view, size);
    return size;
}

double zuvelSizeWidthToFitWithDelta(View& view, double delta) {
    const Rect before = view.frame();
    const Size fitted = view.sizeThatFits(view.bounds().size);
    // The delta is added before rounding, so 50.3 with a delta of 4 gives 55. The height and
    // origin stay as they were.
    const double width = std::ceil(fitted.width + delta);
    view.setFrame({before.origin, {width, before.size.height}});
    return width;
}

double zuvelSizeWidthToFit(View& view) {
    return zuvelSizeWidthToFitWithDelta(view, 0);
}

Size zuvelSizeToFitWithDelta(View& view, Size delta) {
    // Sizing to fit keeps the origin, as on the platform.
    const Point origin = view.frame().origin;
    const Size fitted = view.sizeThatFits(view.bounds().size);
    const double left = std::floor(origin.x);
    const double top = std::floor(origin.y);
    // The edges move outward to whole points so that the frame encloses the fitted content: x 10.4
    // and a fitted width of 20.2 give left 10, right ceil(10.4 + 21) = 32 and width 22.
    const double right = std::ceil(origin.x + std::ceil(fitted.width + delta.width));
    const double bottom = std::ceil(origin.y + std::ceil(fitted.height + delta.height));
    const Size size{right - left, bottom - top};
    view.setFrame({{left, top}, size});
    return size;
}

namespace {

Size subviewExtent(const View& view) {
    // Starting from zero means that the extent is measured from the view's origin, not from the
    // first subview: one at x 10 with width 30.5 gives 41. Without subviews the result is zero by
    // zero.
    Size extent{0, 0};
    for (const auto& subview : view.subviews()) {
        const Rect f = subview->frame();
        extent.width = std::max(extent.width, f.origin.x + f.size.width);
        extent.height = std::max(extent.height, f.origin.y + f.size.height);
    }
    return {std::ceil(extent.width), std::ceil(extent.height)};
}

} // namespace

void zuvelHugSubviews(View& view) {
    setZuvelNSize(view, subviewExtent(view));
}

void zuvelHugSubviewsHorizontally(View& view) {
    setZuvelNWidth(view, subviewExtent(view).width);
}

void zuvelHugSubviewsVertically(View& view) {
    setZuvelNHeight(view, subviewExtent(view).height);
}

Point zuvelBoundsCenter(const View& view) {
    // This is in the view's own coordinates, the ones its subviews are placed in, whereas
    // zuvelCenter answers in those of the superview.
    return {view.bounds().size.width / 2, view.bounds().size.height / 2};
}

double zuvelBoundsCenterX(const View& view) {
    return zuvelBoundsCenter(view).x;
}

double zuvelBoundsCenterY(const View& view) {
    return zuvelBoundsCenter(view).y;
}

void zuvelCenterInContainer(View& view, const PixelGrid& grid) {
    if (auto superview = view.superview()) {
        setZuvelCenter(view, zuvelBoundsCenter(*superview), grid);
    }
}

void zuvelCenterInContainerHorizontaly(View& view, const PixelGrid& grid) {
    if (auto superview = view.superview()) {
        setZuvelCenterX(view, zuvelBoundsCenter(*superview).x, grid);
    }
}

void zuvelCenterInContainerVertically(View& view, const PixelGrid& grid) {
    if (auto superview = view.superview()) {
        setZuvelCenterY(view, zuvelBoundsCenter(*superview).y, grid);
    }
}

EdgeInsets zuvelRootViewSafeAreaInsets() {
    static std::mutex mutex;
    static std::optional<EdgeInsets> kept;
    const std::lock_guard lock(mutex);
    // Once insets have been read from a loaded root view, that same value answers each later call.
    if (kept) {
        return *kept;
    }
    const auto window = sys::ui::Application::shared().keyWindow();
    const auto root = window ? window->rootViewController() : nullptr;
    // Zero insets are returned here without being kept, so a call made before the root view is
    // loaded does not fix zeros for later callers.
    if (!root || !root->isViewLoaded()) {
        return {};
    }
    kept = root->view()->safeAreaInsets();
    return *kept;
}

namespace {

// The baseline of a text block of `textHeight` in `font`, centred down the label's frame.
double baselineOfCentredText(const sys::ui::Label& label, const sys::ui::Font& font,
                             double textHeight) {
    const Rect frame = label.frame();
    // Goes from the top of the centred block to its bottom, then back up by the leading and a
    // negative descender. With top 100, height 40, text height 20, leading 0 and descender -4 this
    // is 100 + 10 + 20 - 4 = 126. For several lines it is the baseline of the last one.
    return frame.minY() + (frame.height() - textHeight) / 2 +
           (textHeight - zuvelLeading(font) + sys::ui::TextMeasurer::current().descender(font));
}

double textHeight(const sys::ui::Label& label, const sys::ui::Font& font, double width) {
    // A label without text is measured as empty text.
    return sys::ui::TextMeasurer::current()
        .measure(sys::ui::AttributedString(label.text().value_or("")), font, width, 0)
        .height;
}

} // namespace

double zuvelLeading(const sys::ui::Font& font) {
    return sys::ui::TextMeasurer::current().leading(font);
}

double zuvelBaselineY(const sys::ui::Label& label) {
    return baselineOfCentredText(label, label.font(),
                                 textHeight(label, label.font(), label.frame().width()));
}

void setZuvelBaselineY(sys::ui::Label& label, double y, const PixelGrid& grid) {
    // Moving the frame moves the baseline by the same amount: with the top at 100 and the baseline
    // at 126, asking for 130 gives a top of 104. The snap applies to the top, so the baseline can
    // end up to half a pixel away from y.
    setZuvelTop(label, label.frame().minY() + (y - zuvelBaselineY(label)), grid);
}

double zuvelBaselineYOfSingleLineAttributedText(const sys::ui::Label& label) {
    const sys::ui::TextMeasurer& measurer = sys::ui::TextMeasurer::current();
    sys::ui::Font tallest = label.font();
    bool found = false;
    if (const auto text = label.attributedText()) {
        for (const sys::ui::AttributedString::Run& run : text->runs()) {
            const sys::ui::Font font = run.attributes.font.value_or(label.font());
            // The first run replaces the label's font even if its line is lower, so that font
            // counts only for runs without their own or when there are no runs. On a tie the
            // earlier run stays: line heights 14, 20, 20 pick the second.
            if (!found || measurer.lineHeight(font) > measurer.lineHeight(tallest)) {
                tallest = font;
                found = true;
            }
        }
    }
    // The label's text is measured as a whole in the tallest font, not run by run.
    return baselineOfCentredText(label, tallest, textHeight(label, tallest, 0));
}

void setZuvelBaselineYOfSingleLineAttributedText(sys::ui::Label& label, double y,
                                                 const PixelGrid& grid) {
    setZuvelTop(label, label.frame().minY() + (y - zuvelBaselineYOfSingleLineAttributedText(label)),
                grid);
}

double zuvelSuperviewBaselineY(const sys::ui::Label& label) {
    const std::shared_ptr<View> superview = label.superview();
    // Adding the superview's top turns the baseline into the coordinates of the superview's own
    // parent; without a superview nothing is added.
    return (superview ? superview->frame().minY() : 0) + zuvelBaselineY(label);
}

void setZuvelSuperviewBaselineY(sys::ui::Label& label, double y, const PixelGrid& grid) {
    if (const std::shared_ptr<View> superview = label.superview()) {
        // The superview is what moves, and the label keeps its place inside it. Without a
        // superview nothing happens.
        setZuvelTop(*superview, superview->frame().minY() + (y - zuvelSuperviewBaselineY(label)),
                    grid);
    }
}

} // namespace zuvel
