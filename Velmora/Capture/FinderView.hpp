// The viewfinder: a resizable frame over the camera picture that marks the part sent for
// recognition. Outside the frame four bands dim the picture; inside it the picture shows through
// a hole with rounded corners. The lower-right handle resizes the frame: on phones the drag is
// taken as it comes and sizes out of range are refused, on tablets the size is clamped.
#pragma once

#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/PanGestureRecognizer.hpp"
#include "system/ui/View.hpp"

#include <memory>

namespace velmora {

class FinderViewDelegate {
public:
    virtual ~FinderViewDelegate() = default;
    // A point of the viewfinder (its coordinates) to focus the camera at.
    virtual void focusCameraWithPoint(sys::ui::Point point) = 0;
};

class FinderView : public sys::ui::View {
public:
    // The viewfinder with its parts, sized for the main screen.
    static std::shared_ptr<FinderView> fromNib();

    FinderView();
    void didInit() override;
    void layoutSubviews() override;

    // The alpha of the four bands and of the corner mask.
    void setBackgroundAlpha(double alpha);
    // Tablets only: the width narrowed by twice `inset`, kept within `MIN_VIEWFINDER` and the
    // view's width less twice the padding; refocuses after a change (or always when forced).
    void fitWidth(bool force, double inset);
    // Tablets only: the height narrowed by twice `inset`, within `MIN_VIEWFINDER` and 300.
    void fitHeight(double inset);
    // Asks the delegate to focus at the frame's centre.
    void focusOnViewfinderCenter();
    // Phones: each axis of the wanted size is taken when it lies within twice the minimum and
    // the maximum (the width rounded to whole points), else refused; true when one changed.
    bool resizeFinder(double width, double height);
    // The distance from the view's top to the frame's centre on phones.
    double finderTopOffset() const;
    // The resize handle's pan.
    void handleLowerRightPan(sys::ui::PanGestureRecognizer& recognizer);
    void handlePhoneResizePan(sys::ui::PanGestureRecognizer& recognizer);
    void handleTabletResizePan(sys::ui::PanGestureRecognizer& recognizer);

    std::weak_ptr<FinderViewDelegate> delegate;
    std::shared_ptr<sys::ui::View> equationViewFinder = sys::ui::make<sys::ui::View>();
    std::shared_ptr<sys::ui::View> backgroundTop = sys::ui::make<sys::ui::View>();
    std::shared_ptr<sys::ui::View> backgroundRight = sys::ui::make<sys::ui::View>();
    std::shared_ptr<sys::ui::View> backgroundBottom = sys::ui::make<sys::ui::View>();
    std::shared_ptr<sys::ui::View> backgroundLeft = sys::ui::make<sys::ui::View>();
    std::shared_ptr<sys::ui::View> backgroundFinder;
    std::shared_ptr<sys::ui::ActivityIndicatorView> spinner =
        sys::ui::make<sys::ui::ActivityIndicatorView>(sys::ui::ActivityIndicatorStyle::large);
    std::shared_ptr<sys::ui::Label> recognizingLabel = sys::ui::make<sys::ui::Label>();
    // The frame's four corner marks, alike: two plain ones on the left, and on the right the
    // top piece and the resize handle.
    std::shared_ptr<sys::ui::View> leftTopMark;
    std::shared_ptr<sys::ui::View> leftBottomMark;
    std::shared_ptr<sys::ui::Button> rightTopButton = sys::ui::make<sys::ui::Button>();
    std::shared_ptr<sys::ui::Button> rightBottomButton = sys::ui::make<sys::ui::Button>();

    // The frame's size and, on phones, its centre's distance from the top (points).
    double viewFinderWidth = 280;
    double viewFinderHeight = 110;
    double viewFinderCenterYToTop = 0;
    // On tablets the frame stays centred vertically.
    bool centeredVertically = false;

    const double MIN_VIEWFINDER;
    double maxViewFinderAspectRatio = 1;
    double maxViewFinderWidth = 0;
    double maxViewFinderHeight = 0;
    static constexpr double VIEWFINDER_MIN_PADDING = 99;
    static constexpr double VIEWFINDER_MAX_HT = 300;
    double viewFinderWidthAdj = 0;
    double viewFinderHtAdj = 0;

private:
    void awakeFromNib();
    void scheduleFocus();
};

// The idiom of the current device is a tablet's.
bool currentIdiomIsPad();

} // namespace velmora
