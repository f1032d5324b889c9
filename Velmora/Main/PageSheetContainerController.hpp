// A bottom sheet around a content view: slides up when first shown, follows a downward drag,
// closes on a fast flick or past half the screen and springs back otherwise. A close that is
// interrupted puts the sheet back, fully visible.
#pragma once

#include "system/ui/Control.hpp"
#include "system/ui/PanGestureRecognizer.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <optional>

namespace velmora {

class PageSheetContainerController;

class PageSheetContainerControllerDelegate {
public:
    virtual ~PageSheetContainerControllerDelegate() = default;
    // Replaces the built-in drag handling.
    virtual void overridePanGestureRecognizerAction(PageSheetContainerController& controller,
                                                    sys::ui::PanGestureRecognizer& recognizer,
                                                    sys::ui::Control& containerView) = 0;
};

class PageSheetContainerController : public sys::ui::ViewController {
public:
    explicit PageSheetContainerController(std::shared_ptr<sys::ui::View> contentView);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    virtual void animateAppearance();
    // Slides the sheet down and fades the view, then calls `completion` with the finished flag.
    virtual void close(std::function<void(bool finished)> completion);
    void containerViewTouchUpInside();
    void panGestureAction(sys::ui::PanGestureRecognizer& recognizer);
    // The end of a close started by the user: dismissed when the slide finished, else put back.
    void finishClosing(bool finished);

    const std::shared_ptr<sys::ui::View> contentView;
    const std::shared_ptr<sys::ui::Control> containerView = sys::ui::make<sys::ui::Control>();
    std::optional<sys::ui::Point> originalPosition;
    std::optional<sys::ui::Point> currentPositionTouched;
    bool appearAnimationAnimated = false;
    std::weak_ptr<PageSheetContainerControllerDelegate> delegate;

private:
    void showFully();
};

} // namespace velmora
