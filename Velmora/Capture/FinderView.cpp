/*
 * Lays out the viewfinder and turns drags on its lower-right handle into a new frame size. The
 * stored width, height and vertical centre drive everything: resizing code changes them and
 * requests layout, and layoutSubviews derives the frame, bands, mask, marks, spinner and label
 * from them. didInit builds the parts and ends with awakeFromNib, which sets the limits for the
 * device and screen. The phone and tablet drag paths read the pan differently and also differ in
 * refocusing: at once on phones, through a delayed main-loop task on tablets.
 */
#include "Velmora/Capture/FinderView.hpp"

#include "system/bundle/Bundle.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/BezierPath.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/graphics/DrawingContext.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace velmora {

using namespace sys::ui;

namespace {

// The rounded hole's corners: black outside a rounded rectangle of corner radius 11, clear
// inside, so that black bands around it join without a seam.
class FinderCornerMask : public View {
public:
    using View::View;
    // Each corner is filled as a small shape of its own: from the corner along the horizontal
    // edge, back along the arc to the vertical edge, and closed. The middle is never painted, so
    // the picture stays visible there.
    void draw(DrawingContext& context) const override {
        constexpr double radius = 11;
        // The quarter circle as a cubic curve.
        constexpr double handle = radius * 0.5523;
        const Rect area = bounds();
        // A frame narrower or lower than 22 points gets a smaller radius, so that neighbouring
        // arcs meet at most halfway along an edge and do not cross.
        const double r = std::min({radius, area.width() / 2, area.height() / 2});
        // The handle shrinks in step with the radius, which keeps the arc circular: about 6.08 for
        // the full radius of 11, half that for 5.5.
        const double k = handle * r / radius;
        struct Corner {
            Point corner;
            double dx, dy; // towards the inside
        };
        const Corner corners[] = {{{area.minX(), area.minY()}, 1, 1},
                                  {{area.maxX(), area.minY()}, -1, 1},
                                  {{area.maxX(), area.maxY()}, -1, -1},
                                  {{area.minX(), area.maxY()}, 1, -1}};
        for (const auto& [corner, dx, dy] : corners) {
            BezierPath path;
            path.moveTo(corner);
            path.lineTo({corner.x + dx * r, corner.y});
            // Both control points lie on the edges, 4.92 points from the corner at full radius, so
            // the curve leaves each edge along its direction and shows no kink.
            path.curveTo({corner.x, corner.y + dy * r}, {corner.x + dx * (r - k), corner.y},
                         {corner.x, corner.y + dy * (r - k)});
            path.close();
            context.fill(path, Color::black());
        }
    }
};

// A corner mark of the frame: an L of two green strokes along the frame's edges, its corner at
// the mark's corner that `dx`, `dy` point away from (1, 1: the top-left corner).
class FinderCornerMark : public View {
public:
    FinderCornerMark(double dx, double dy)
        : dx_(dx)
        , dy_(dy) {}
    void didInit() override {
        View::didInit();
        setUserInteractionEnabled(false);
    }
    void draw(DrawingContext& context) const override {
        constexpr double stroke = 4;
        const Rect area = bounds();
        // The path runs half a stroke inside the bounds, so the 4 point stroke fills the outer 4
        // points and is not cut off. In a 22 point area with dx and dy of 1 the path goes from (2,
        // 22) through (2, 2) to (22, 2).
        const double x = dx_ > 0 ? area.minX() + stroke / 2 : area.maxX() - stroke / 2;
        const double y = dy_ > 0 ? area.minY() + stroke / 2 : area.maxY() - stroke / 2;
        BezierPath path;
        path.moveTo({x, y + dy_ * (area.height() - stroke / 2)});
        path.lineTo({x, y});
        path.lineTo({x + dx_ * (area.width() - stroke / 2), y});
        context.stroke(path, Color::sRGB(0, 0.82, 0.45, 1), stroke);
    }

private:
    double dx_;
    double dy_;
};

} // namespace

bool currentIdiomIsPad() {
    return Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad;
}

std::shared_ptr<FinderView> FinderView::fromNib() {
    return make<FinderView>();
}

// The minimum is a const member, so it has to be chosen here. The tablet path uses it as it is,
// while resizeFinder doubles it, which makes 60 points the smallest drag result on phones too.
FinderView::FinderView()
    : MIN_VIEWFINDER(currentIdiomIsPad() ? 60 : 30) {}

void FinderView::didInit() {
    View::didInit();
    // Must exist before awakeFromNib runs at the end, because setBackgroundAlpha there goes
    // through this mask as well as the bands.
    backgroundFinder = make<FinderCornerMask>();
    for (const auto& band : {backgroundTop, backgroundRight, backgroundBottom, backgroundLeft}) {
        band->setBackgroundColor(Color::black());
        band->setUserInteractionEnabled(false);
        addSubview(band);
    }
    equationViewFinder->setUserInteractionEnabled(false);
    addSubview(equationViewFinder);
    backgroundFinder->setUserInteractionEnabled(false);
    addSubview(backgroundFinder);
    recognizingLabel->setTextColor(Color::white());
    recognizingLabel->setFont(Font::systemFont(15, FontWeight::medium));
    recognizingLabel->setTextAlignment(TextAlignment::center);
    recognizingLabel->setHidden(true);
    addSubview(recognizingLabel);
    spinner->setColor(Color::white());
    spinner->setHidesWhenStopped(true);
    addSubview(spinner);
    // The four corners carry the same mark; the right ones are the host's anchor and the
    // resize handle.
    leftTopMark = make<FinderCornerMark>(1, 1);
    leftBottomMark = make<FinderCornerMark>(1, -1);
    addSubview(leftTopMark);
    addSubview(leftBottomMark);
    // The two right corners are buttons with the mark inside. The mark is sized to the button now
    // and follows it through the autoresizing mask when layoutSubviews gives the button its real
    // frame.
    for (const auto& [corner, dy] : {std::pair{rightTopButton, 1.0}, {rightBottomButton, -1.0}}) {
        auto mark = make<FinderCornerMark>(-1, dy);
        mark->setAutoresizingMask(flexibleWidth | flexibleHeight);
        mark->setFrame(corner->bounds());
        corner->addSubview(mark);
        addSubview(corner);
    }
    rightTopButton->setUserInteractionEnabled(false);
    rightBottomButton->setAccessibilityIdentifier("finder.resize");
    // The handle belongs to this view and its recogniser holds the callback, so a strong reference
    // here would form a cycle and the view would never be freed.
    std::weak_ptr<FinderView> weakSelf = weakAs<FinderView>();
    rightBottomButton->addGestureRecognizer(
        make<PanGestureRecognizer>([weakSelf](GestureRecognizer& recognizer) {
            if (auto self = weakSelf.lock()) {
                self->handleLowerRightPan(static_cast<PanGestureRecognizer&>(recognizer));
            }
        }));
    awakeFromNib();
}

void FinderView::awakeFromNib() {
    setBackgroundColor(std::nullopt);
    equationViewFinder->setBackgroundColor(std::nullopt);
    const bool pad = currentIdiomIsPad();
    centeredVertically = pad;
    maxViewFinderAspectRatio = pad ? 2.5 : 2.0;
    // Leaves 16 points on each side of the screen. A screen 390 points wide gives a maximum width
    // of 358 and, with the phone ratio of 2, a maximum height of 179.
    maxViewFinderWidth = Screen::main().bounds().width() - 32;
    maxViewFinderHeight = maxViewFinderWidth / maxViewFinderAspectRatio;
    if (maxViewFinderWidth <= viewFinderWidth) {
        viewFinderWidth = maxViewFinderWidth;
    }
    // Has to follow the maximum height, which finderTopOffset reads for some screen heights.
    viewFinderCenterYToTop = finderTopOffset();
    recognizingLabel->setText(sys::Bundle::main().localizedString("Recognizing..."));
    setBackgroundAlpha(0.5);
}

// Picks the centre by exact screen height, in points. A screen of 375 × 812 has a maximum frame
// height of 171.5, so its centre lies at 85.75 + 200 = 285.75; a height of 844 matches no special
// case and gives floor(281.05) = 281.
double FinderView::finderTopOffset() const {
    const double height = Screen::main().bounds().height();
    if (height <= 480) {
        return maxViewFinderHeight * 0.5 + 50;
    }
    if (height == 568) {
        return 190;
    }
    if (height == 812 || height == 896) {
        return maxViewFinderHeight * 0.5 + 200;
    }
    return std::floor(height * 0.333);
}

void FinderView::layoutSubviews() {
    View::layoutSubviews();
    const Rect area = bounds();
    const double centreY = centeredVertically ? area.midY() : viewFinderCenterYToTop;
    const Rect finder{{area.midX() - viewFinderWidth / 2, centreY - viewFinderHeight / 2},
                      {viewFinderWidth, viewFinderHeight}};
    equationViewFinder->setFrame(finder);
    backgroundFinder->setFrame(finder);
    // The top and bottom bands span the full width and the side bands only the frame's height, so
    // none overlap; overlapping translucent bands would show darker patches. The lower bound of 0
    // keeps sizes from going negative when the frame reaches past the view's edge.
    backgroundTop->setFrame(Rect{{0, 0}, {area.width(), std::max(0.0, finder.minY())}});
    backgroundBottom->setFrame(
        Rect{{0, finder.maxY()}, {area.width(), std::max(0.0, area.height() - finder.maxY())}});
    backgroundLeft->setFrame(
        Rect{{0, finder.minY()}, {std::max(0.0, finder.minX()), finder.height()}});
    backgroundRight->setFrame(Rect{{finder.maxX(), finder.minY()},
                                   {std::max(0.0, area.width() - finder.maxX()), finder.height()}});
    // Each mark lies on the frame's corner, its strokes just outside the frame's edges.
    const double corner = 22;
    const double out = 4;
    // The marks' outer edges lie 4 points outside the frame, exactly one stroke width, so the
    // strokes touch the frame without covering it. For a frame from 55 to 335 the left marks start
    // at 51 and the right ones at 317, ending at 339.
    const double left = finder.minX() - out;
    const double right = finder.maxX() + out - corner;
    const double top = finder.minY() - out;
    const double bottom = finder.maxY() + out - corner;
    leftTopMark->setFrame(Rect{{left, top}, {corner, corner}});
    leftBottomMark->setFrame(Rect{{left, bottom}, {corner, corner}});
    rightTopButton->setFrame(Rect{{right, top}, {corner, corner}});
    rightBottomButton->setFrame(Rect{{right, bottom}, {corner, corner}});
    spinner->setFrame(Rect{{finder.midX() - 18, finder.midY() - 30}, {36, 36}});
    recognizingLabel->setFrame(Rect{{finder.minX(), finder.midY() + 8}, {finder.width(), 20}});
}

void FinderView::setBackgroundAlpha(double alpha) {
    for (const auto& part :
         {backgroundFinder, backgroundTop, backgroundBottom, backgroundLeft, backgroundRight}) {
        part->setAlpha(alpha);
    }
}

void FinderView::scheduleFocus() {
    std::weak_ptr<FinderView> weakSelf = weakAs<FinderView>();
    // The task holds the view weakly, so a view freed within the 100 ms is simply skipped. The
    // frame is read when the task runs, so the focus goes to the newest position.
    sys::mainLoop().postAfter(std::chrono::milliseconds(100), [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->focusOnViewfinderCenter();
        }
    });
}

void FinderView::fitWidth(bool force, double inset) {
    if (!currentIdiomIsPad()) {
        return;
    }
    // The padding of 99 on each side makes the limit 826 for a view 1024 points wide. A negative
    // inset widens: 280 with an inset of -10 becomes 300.
    const double limit = frame().width() - 2 * VIEWFINDER_MIN_PADDING;
    const double wanted = viewFinderWidth - 2 * inset;
    const double width = wanted < limit ? std::max(wanted, MIN_VIEWFINDER) : limit;
    // An unchanged width ends here, so dragging on against a limit queues no further focus
    // requests; `force` skips this test only, not the clamping.
    if (width == viewFinderWidth && !force) {
        return;
    }
    viewFinderWidth = width;
    setNeedsLayout();
    scheduleFocus();
}

void FinderView::fitHeight(double inset) {
    if (!currentIdiomIsPad()) {
        return;
    }
    const double wanted = viewFinderHeight - 2 * inset;
    const double height =
        wanted < VIEWFINDER_MAX_HT ? std::max(wanted, MIN_VIEWFINDER) : VIEWFINDER_MAX_HT;
    if (height == viewFinderHeight) {
        return;
    }
    viewFinderHeight = height;
    setNeedsLayout();
    scheduleFocus();
}

void FinderView::focusOnViewfinderCenter() {
    auto receiver = delegate.lock();
    if (!receiver || !equationViewFinder) {
        return;
    }
    // Resizing only marks the layout as needed, so without this the frame read below could still
    // be the one from before the resize.
    layoutIfNeeded();
    const Rect finder = equationViewFinder->frame();
    receiver->focusCameraWithPoint(Point{finder.midX(), finder.midY()});
}

bool FinderView::resizeFinder(double width, double height) {
    // An axis counts as set only when its size changes, so a drag that moves neither axis
    // (or the end of a drag) does not refocus.
    bool changed = false;
    // The axes are judged separately: a drag too wide but of a valid height still changes the
    // height. The rounded width is what gets compared, so a request for 280.3 at width 280 counts
    // as no change.
    if (2 * MIN_VIEWFINDER <= width && width <= maxViewFinderWidth &&
        std::round(width) != viewFinderWidth) {
        viewFinderWidth = std::round(width);
        changed = true;
    }
    if (2 * MIN_VIEWFINDER <= height && height <= maxViewFinderHeight &&
        height != viewFinderHeight) {
        viewFinderHeight = height;
        changed = true;
    }
    if (changed) {
        setNeedsLayout();
    }
    return changed;
}

void FinderView::handleLowerRightPan(PanGestureRecognizer& recognizer) {
    if (currentIdiomIsPad()) {
        handleTabletResizePan(recognizer);
    } else {
        handlePhoneResizePan(recognizer);
    }
}

namespace {

// Ended is included because the last event may still carry movement; the other states leave the
// size alone.
bool resizing(GestureRecognizerState state) {
    return state == GestureRecognizerState::began || state == GestureRecognizerState::changed ||
           state == GestureRecognizerState::ended;
}

} // namespace

void FinderView::handlePhoneResizePan(PanGestureRecognizer& recognizer) {
    if (!resizing(recognizer.state())) {
        return;
    }
    const Point translation = recognizer.translation(this);
    // Zeroing the translation makes each event report only the movement since the one before,
    // which can then be added to the current size.
    recognizer.setTranslation(Point{0, 0}, this);
    // The frame grows around a fixed centre, so its edge moves by half the growth. Doubling keeps
    // the handle under the finger: a drag of 5 points right turns 280 into 290 and moves the right
    // edge by 5.
    if (resizeFinder(viewFinderWidth + 2 * translation.x, viewFinderHeight + 2 * translation.y)) {
        focusOnViewfinderCenter();
    }
}

void FinderView::handleTabletResizePan(PanGestureRecognizer& recognizer) {
    if (!resizing(recognizer.state())) {
        return;
    }
    const Point translation = recognizer.translation(this);
    // Here the translation keeps accumulating, and the stored value of the previous event is
    // subtracted to get the step. Translations of 10 and then 15 give insets of -10 and -5,
    // widening the frame by 20 and then 10.
    const double widthInset = viewFinderWidthAdj - translation.x;
    viewFinderWidthAdj = translation.x;
    fitWidth(false, widthInset);
    const double heightInset = viewFinderHtAdj - translation.y;
    viewFinderHtAdj = translation.y;
    fitHeight(heightInset);
    if (recognizer.state() == GestureRecognizerState::ended) {
        // The next drag counts its translation from zero again, so a leftover value would make its
        // first step jump.
        viewFinderWidthAdj = 0;
        viewFinderHtAdj = 0;
    }
}

} // namespace velmora
