/*
 * Runs a bottom sheet's time on screen: it lays out the content inside a full-size container,
 * slides that container up, tracks a downward drag and slides it out again. Moving the container's
 * frame moves the content with it, because the content is constrained to the container. Taps on
 * the container and drags that go far or fast enough meet in containerViewTouchUpInside, which
 * runs close and hands its result to finishClosing. A delegate, when set, takes over the drag
 * handling completely.
 */
#include "Velmora/Main/PageSheetContainerController.hpp"

#include "Velmora/Shared/HexColor.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/LayoutConstraint.hpp"

namespace velmora {

using namespace sys::ui;

PageSheetContainerController::PageSheetContainerController(std::shared_ptr<View> contentView)
    : contentView(std::move(contentView)) {}

void PageSheetContainerController::viewDidLoad() {
    view()->setBackgroundColor(Color::clear());
    // The container belongs to this controller and stores these handlers, so they hold the
    // controller weakly to avoid a reference cycle.
    std::weak_ptr<PageSheetContainerController> weakSelf = weakAs<PageSheetContainerController>();
    containerView->addAction(
        [weakSelf](Control&) {
            if (auto self = weakSelf.lock()) {
                self->containerViewTouchUpInside();
            }
        },
        touchUpInside);
    // Hidden until animateAppearance has moved it below the screen; otherwise the sheet could show
    // in its final place before the slide.
    containerView->setHidden(true);
    containerView->addGestureRecognizer(
        make<PanGestureRecognizer>([weakSelf](GestureRecognizer& g) {
            if (auto self = weakSelf.lock()) {
                self->panGestureAction(static_cast<PanGestureRecognizer&>(g));
            }
        }));
    containerView->setFrame(view()->bounds());
    containerView->setAutoresizingMask(flexibleWidth | flexibleHeight);
    view()->addSubview(containerView);

    contentView->setBackgroundColor(colorWithHex("#081c2a"));
    contentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    containerView->addSubview(contentView);
    if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        LayoutConstraint::activate({
            contentView->widthAnchor().constraint(540),
            contentView->centerXAnchor().constraint(containerView->centerXAnchor()),
            contentView->bottomAnchor().constraint(containerView->bottomAnchor()),
        });
    } else {
        LayoutConstraint::activate({
            contentView->leftAnchor().constraint(containerView->leftAnchor()),
            contentView->rightAnchor().constraint(containerView->rightAnchor()),
            contentView->bottomAnchor().constraint(containerView->bottomAnchor()),
            contentView->topAnchor().constraintGreaterThanOrEqual(containerView->topAnchor(), 52),
        });
    }
}

void PageSheetContainerController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Appearing can happen more than once, for example after a screen shown on top goes away, and
    // the flag keeps the slide from replaying.
    if (!appearAnimationAnimated) {
        appearAnimationAnimated = true;
        animateAppearance();
    }
}

void PageSheetContainerController::showFully() {
    containerView->setFrame(view()->frame());
    view()->setBackgroundColor(Color::sRGB(0, 0, 0, 0.65));
}

void PageSheetContainerController::animateAppearance() {
    // The start frame is shifted down by its own height: a view 800 high at y 0 starts at y 800,
    // just out of sight.
    Rect below = view()->frame();
    below.origin.y += below.size.height;
    containerView->setFrame(below);
    containerView->setHidden(false);
    std::weak_ptr<PageSheetContainerController> weakSelf = weakAs<PageSheetContainerController>();
    const auto show = [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->showFully();
        }
    };
    // Running show again in the completion applies the final frame and dimming even when the
    // animation was cut short.
    Animation::animate(0.25, show, [show](bool) { show(); });
}

void PageSheetContainerController::close(std::function<void(bool finished)> completion) {
    auto container = containerView;
    auto content = view();
    Animation::animate(
        0.2,
        [container, content] {
            Rect frame = container->frame();
            frame.origin.y = frame.size.height;
            container->setFrame(frame);
            content->setAlpha(0.1);
        },
        std::move(completion));
}

void PageSheetContainerController::finishClosing(bool finished) {
    if (finished) {
        // The slide has already taken the sheet away, so the dismissal itself is not animated.
        dismiss(false);
        return;
    }
    // An interrupted close leaves no faded sheet over the screen.
    view()->setAlpha(1);
    containerView->setFrame(view()->frame());
}

void PageSheetContainerController::containerViewTouchUpInside() {
    std::weak_ptr<PageSheetContainerController> weakSelf = weakAs<PageSheetContainerController>();
    close([weakSelf](bool finished) {
        if (auto self = weakSelf.lock()) {
            self->finishClosing(finished);
        }
    });
}

void PageSheetContainerController::panGestureAction(PanGestureRecognizer& recognizer) {
    if (auto overriding = delegate.lock()) {
        overriding->overridePanGestureRecognizerAction(*this, recognizer, *containerView);
        return;
    }
    const double ty = recognizer.translation(containerView.get()).y;
    switch (recognizer.state()) {
    case GestureRecognizerState::began:
        originalPosition = containerView->center();
        currentPositionTouched = recognizer.location(containerView.get());
        return;
    case GestureRecognizerState::changed:
        if (ty > 0) {
            const Rect frame = containerView->frame();
            containerView->setFrame({{view()->frame().origin.x, ty}, frame.size});
            // The factor 1.35 delays the fade: in a view 800 high with a container as high, a drag
            // of 200 gives 1.01, capped at 1, and one of 400 gives 0.675.
            view()->setAlpha(
                std::min(1.0, (frame.size.height - ty) / view()->frame().size.height * 1.35));
        }
        return;
    case GestureRecognizerState::ended: {
        const double vy = recognizer.velocity(view().get()).y;
        // Either test is enough: a downward speed of 600 or more closes the sheet after a short
        // drag, and a slow drag closes it from halfway, y 400 in a view 800 high.
        if (vy >= 600 || containerView->frame().origin.y / view()->frame().size.height >= 0.5) {
            containerViewTouchUpInside();
            return;
        }
        auto container = containerView;
        auto content = view();
        // Falls back to the present centre when no start was recorded, so the sheet stays where it
        // is and just regains full opacity.
        const Point back = originalPosition.value_or(container->center());
        Animation::animate(0.2, [container, content, back] {
            container->setCenter(back);
            content->setAlpha(1);
        });
        return;
    }
    default:
        return;
    }
}

} // namespace velmora
