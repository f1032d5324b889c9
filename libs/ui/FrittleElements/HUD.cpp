/*
 * Shows a small panel with image, text and button over a host view, then fades it out after a
 * delay, a tap or a pan. `show` places the HUD at its starting frame, styles it and builds two
 * animators: one that brings it in and one, kept ready, that takes it out and detaches it. `frame`
 * computes the resting place for a position and also attaches the HUD to its host, so the
 * animations call it again when they run. `lastKnownPosition` links `show` with later layout and
 * with `hide`.
 */
#include "libs/ui/FrittleElements/HUD.hpp"

#include "system/ui/BezierPath.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/TextMeasurer.hpp"
#include "system/ui/Window.hpp"

#include <algorithm>
#include <cmath>

namespace frittleelements {
namespace {

using sys::ui::Point;
using sys::ui::Rect;
using sys::ui::Size;

// The size order of the kit: a size is "greater than zero" when either dimension is.
bool greater(Size a, Size b) {
    // This is no strict order: 1 by 5 and 5 by 1 are each greater than the other. It serves here
    // to ask whether a size has any positive dimension.
    return b.height < a.height || b.width < a.width;
}

// Fills a closed path (curves flattened into short lines) into RGBA pixels, even-odd rule,
// sampling each pixel at its centre.
std::vector<std::uint8_t> fill(const sys::ui::BezierPath& path, Size size, double scale,
                               sys::ui::Color color) {
    // All points go into one polygon, so the path should be a single outline. Closing elements are
    // ignored because the edge test below joins the last point to the first.
    std::vector<Point> polygon;
    Point current;
    for (const auto& element : path.elements()) {
        using Kind = sys::ui::BezierPath::Element::Kind;
        if (element.kind == Kind::move || element.kind == Kind::line) {
            current = element.point;
            polygon.push_back(current);
        } else if (element.kind == Kind::curve) {
            const Point p0 = current;
            // Evaluates the cubic curve at t = 1/8 to 1; its start is already in the polygon. At
            // step 4 the four points weigh 0.125, 0.375, 0.375 and 0.125.
            for (int step = 1; step <= 8; ++step) {
                const double t = step / 8.0;
                const double u = 1 - t;
                polygon.push_back(
                    {u * u * u * p0.x + 3 * u * u * t * element.control1.x +
                         3 * u * t * t * element.control2.x + t * t * t * element.point.x,
                     u * u * u * p0.y + 3 * u * u * t * element.control1.y +
                         3 * u * t * t * element.control2.y + t * t * t * element.point.y});
            }
            current = element.point;
        }
    }
    // Rounded up so that a part pixel is kept: 11.4 points at scale 2 are 22.8, hence 23 pixels.
    const auto width = static_cast<std::size_t>(std::ceil(size.width * scale));
    const auto height = static_cast<std::size_t>(std::ceil(size.height * scale));
    // Four bytes per pixel, starting at zero, so whatever lies outside the path stays transparent.
    std::vector<std::uint8_t> pixels(width * height * 4, 0);
    const auto c = color.rgba();
    auto channel = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    for (std::size_t row = 0; row < height; ++row) {
        for (std::size_t column = 0; column < width; ++column) {
            const double x = (static_cast<double>(column) + 0.5) / scale;
            const double y = (static_cast<double>(row) + 0.5) / scale;
            bool inside = false;
            // `j` trails `i` by one and starts at the last point, which gives the closing edge.
            // With an empty polygon the subtraction wraps, but the loop body does not run.
            for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
                const Point a = polygon[i];
                const Point b = polygon[j];
                // The first test passes only when the edge's ends lie on different sides of `y`,
                // so `b.y - a.y` cannot be zero in the division.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
                    inside = !inside;
                }
            }
            if (inside) {
                // In an image 10 pixels wide, row 2, column 3 starts at byte 92.
                std::uint8_t* pixel = &pixels[(row * width + column) * 4];
                pixel[0] = channel(c.red);
                pixel[1] = channel(c.green);
                pixel[2] = channel(c.blue);
                pixel[3] = channel(c.alpha);
            }
        }
    }
    return pixels;
}

} // namespace

HUD::HUD(HudType type, ViewProvider fallbackViewProvider)
    : type(type)
    , fallbackViewProvider(std::move(fallbackViewProvider)) {}

// The application is captured by reference and must outlive the HUD. Its key window is looked up
// at each use, not now.
HUD::HUD(HudType type, sys::ui::Application& application)
    : HUD(type,
          [&application]() -> std::shared_ptr<sys::ui::View> { return application.keyWindow(); }) {}

// The view is held weakly. Once it is gone the fallback gives null, and the HUD has no host.
HUD::HUD(HudType type, const std::shared_ptr<sys::ui::View>& presentingView)
    : HUD(type, [] { return std::shared_ptr<sys::ui::View>(); }) {
    this->presentingView = presentingView;
}

// The subviews exist only from here on, so the colour and corner-radius accessors must not be
// called earlier.
void HUD::didInit() {
    View::didInit();
    container_ = sys::ui::make<sys::ui::View>();
    imageView_ = sys::ui::make<sys::ui::ImageView>();
    label_ = sys::ui::make<sys::ui::Label>();
    button_ = sys::ui::make<sys::ui::Button>(sys::ui::ButtonType::custom);
    triangleView_ = sys::ui::make<sys::ui::ImageView>();
    setup();
}

void HUD::setup() {
    label_->setNumberOfLines(0);
    // The default look is the platform's HUD bezel: a dark grey, slightly see-through rounded
    // panel with white text, which reads over light and dark screens alike. A caller's own
    // colours and corner radius replace it.
    container_->setBackgroundColor(defaultBezelColor());
    container_->layer()->setCornerRadius(defaultCornerRadius);
    label_->setTextColor(sys::ui::Color::white());
    addSubview(container_);
    container_->addSubview(imageView_);
    container_->addSubview(label_);
    container_->addSubview(button_);
    container_->addSubview(triangleView_);
    // The HUD owns the recognizer, so a strong capture would form a cycle that keeps both alive.
    std::weak_ptr<HUD> weak = weakAs<HUD>();
    dismissalGestureRecognizer = sys::ui::make<sys::ui::PanGestureRecognizer>(
        [weak](sys::ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock()) {
                self->handlePan(static_cast<sys::ui::PanGestureRecognizer&>(recognizer));
            }
        });
    addGestureRecognizer(dismissalGestureRecognizer);
    // Starts invisible; the show animation raises the alpha to 1.
    container_->setAlpha(0);
}

sys::ui::Color HUD::defaultBezelColor() {
    return sys::ui::Color::sRGB(0.11, 0.11, 0.12, 0.9);
}

// The colour belongs to the container, not to the HUD's own view. The triangle picks it up when it
// is next drawn in layout.
void HUD::setBackgroundColor(std::optional<sys::ui::Color> color) {
    container_->setBackgroundColor(color);
}

std::optional<sys::ui::Color> HUD::backgroundColor() const {
    return container_->backgroundColor();
}

double HUD::cornerRadius() const {
    return container_->layer()->cornerRadius();
}

void HUD::setCornerRadius(double radius) {
    container_->layer()->setCornerRadius(radius);
}

std::shared_ptr<sys::ui::View> HUD::hostView() const {
    if (auto host = presentingView.lock()) {
        return host;
    }
    return fallbackViewProvider ? fallbackViewProvider() : nullptr;
}

// Falls back to the HUD itself, so callers get a non-null view for coordinate conversions even
// without a host.
sys::ui::View* HUD::referenceView() {
    auto host = hostView();
    return host ? host.get() : this;
}

Size HUD::imageSize() const {
    if (type == HudType::textButton) {
        return {0, 0};
    }
    const Size size = imageView_->intrinsicContentSize();
    // A negative intrinsic dimension, such as -1, counts as 0.
    return {std::max(0.0, size.width), std::max(0.0, size.height)};
}

Size HUD::buttonSize() const {
    if (type == HudType::imageText) {
        return {0, 0};
    }
    const Size size = button_->intrinsicContentSize();
    return {std::max(0.0, size.width), std::max(0.0, size.height)};
}

// With margin 10, text 100 by 20, image 24 by 24 and button 50 by 30, the full type is 120 + 34 +
// 60 = 214 wide and max(40, 44, 50) = 50 high.
Size HUD::intrinsicContentSize() const {
    const double m = innerMargin;
    const Size text = label_->intrinsicContentSize();
    Size size{2 * m + text.width, 2 * m + text.height};
    if (type == HudType::imageText || type == HudType::imageTextButton) {
        const Size image = imageView_->intrinsicContentSize();
        size.width += std::max(0.0, image.width) + m;
        size.height = std::max(size.height, 2 * m + std::max(0.0, image.height));
    }
    if (type == HudType::textButton || type == HudType::imageTextButton) {
        const Size b = button_->intrinsicContentSize();
        size.width += b.width + m;
        size.height = std::max(size.height, 2 * m + b.height);
    }
    return size;
}

// Not a pure calculation: it adds the HUD to the host if needed, before reading the HUD's own
// safe-area insets. Without a host the result is an empty rectangle.
Rect HUD::frame(const Position& position) {
    auto host = hostView();
    if (!host) {
        return Rect{};
    }
    if (superview() != host) {
        host->addSubview(sharedAs<View>());
    }
    const Rect hostBounds = host->bounds();
    const double h = intrinsicContentSize().height;
    // With a readable width of 672, a host 700 wide and margin 16, the width is min(672, 668) =
    // 668 and x is 350 - 334 = 16.
    const double w =
        std::min(host->readableContentFrame().size.width, hostBounds.size.width - 2 * outerMargin);
    const double x = hostBounds.origin.x + hostBounds.size.width / 2 - w / 2;
    double centre = 0;
    switch (position.kind) {
    case Position::Kind::centerOf:
        // A view's centre is given in its parent's coordinates, hence the conversion from the
        // parent. If the view is gone, `centre` stays 0.
        if (auto view = position.view.lock()) {
            auto parent = view->superview();
            centre = parent ? host->convertFrom(view->center(), parent.get()).y
                            : host->convertFrom(view->center(), view.get()).y;
        }
        break;
    case Position::Kind::position:
        // Regular gravity puts the HUD below the point, inverted above it. For y 100, margin 10
        // and height 40 the centre is 130 (top edge 110) or 70 (bottom edge 90).
        centre = preferredGravity == Gravity::regular ? position.point.y + outerMargin + h / 2
                                                      : position.point.y - outerMargin - h / 2;
        break;
    case Position::Kind::top:
        centre = safeAreaInsets().top + outerMargin + h / 2;
        break;
    case Position::Kind::bottom:
        centre = hostBounds.origin.y + hostBounds.size.height - safeAreaInsets().bottom - h / 2 -
                 outerMargin;
        break;
    case Position::Kind::center:
        centre = hostBounds.origin.y + hostBounds.size.height / 2;
        break;
    }
    return Rect{{x, centre - h / 2}, {w, h}};
}

void HUD::layoutSubviews() {
    View::layoutSubviews();
    const double m = innerMargin;
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    container_->setFrame(bounds());
    const Size image = imageSize();
    imageView_->setFrame(Rect{{m, (height - image.height) / 2}, image});
    const Size buttonSize = this->buttonSize();
    double x = m;
    if (greater(image, Size{0, 0})) {
        x += image.width + m;
    }
    // Margins to the right of the text: one without a button, two with one. At width 300, margin
    // 10, image 24 and button 50 wide, the text starts at 44, is 186 wide and ends at 230, and the
    // button starts at 240.
    const double k = buttonSize.width == 0 && buttonSize.height == 0 ? 1 : 2;
    const double textWidth = width - x - buttonSize.width - k * m;
    const auto text = label_->attributedText().value_or(sys::ui::AttributedString());
    const double textHeight =
        sys::ui::TextMeasurer::current().measure(text, label_->font(), textWidth, 0).height;
    label_->setFrame(Rect{{x, (height - textHeight) / 2}, {textWidth, textHeight}});
    button_->setFrame(
        Rect{{width - buttonSize.width - m, (height - buttonSize.height) / 2}, buttonSize});

    // The triangle is placed only for a HUD shown at a point. Its side is 3.8 percent of the
    // width, so 11.4 points at 300.
    if (lastKnownPosition && lastKnownPosition->kind == Position::Kind::position) {
        const double s = 0.038 * width;
        const bool inverted = preferredGravity == Gravity::inverted;
        triangleView_->setImage(triangleImage(inverted, Size{s, s}));
        // The point was given in host coordinates, while the triangle is laid out in the HUD's. It
        // sits outside the panel on the side facing the point: above it for regular gravity, below
        // it for inverted.
        const Point p = convertFrom(lastKnownPosition->point, referenceView());
        triangleView_->setFrame(Rect{{p.x - s / 2, inverted ? height : -s}, {s, s}});
    }
}

std::shared_ptr<const sys::ui::Image> HUD::triangleImage(bool inverted, Size size) const {
    const double w = size.width;
    const double h = size.height;
    // The inverted values mirror the regular ones: 1 - 0.6422 = 0.3578 and 1 - 0.5859 = 0.4141.
    const double tipY = inverted ? 0.3578 * h : 0.6422 * h;
    const double controlY = inverted ? 0.4141 * h : 0.5859 * h;
    // The regular base lies one point below the image, and `fill` cuts it off at the edge.
    const double baseY = inverted ? 0 : h + 1;
    sys::ui::BezierPath path;
    path.moveTo({0.3871 * w, tipY});
    // The end point comes first, then the two controls, which round the tip.
    path.curveTo({0.6129 * w, tipY}, {0.4481 * w, controlY}, {0.5519 * w, controlY});
    path.lineTo({w, baseY});
    path.lineTo({0, baseY});
    path.lineTo({0.3871 * w, tipY});
    path.close();
    const double scale = sys::ui::Screen::main().scale();
    return std::make_shared<sys::ui::Image>(
        size, scale, sys::ui::ImageOrientation::up,
        fill(path, size, scale, backgroundColor().value_or(sys::ui::Color::clear())));
}

// The shadow path is built from `bounds()`, so the frame has to be set first, as `show` does.
void HUD::applyStyle() {
    auto containerLayer = container_->layer();
    if (dropShadow) {
        containerLayer->setShadowPath(
            sys::ui::BezierPath::roundedRect(bounds(), containerLayer->cornerRadius()));
        // Clipping to the container would cut away the shadow outside it.
        containerLayer->setMasksToBounds(false);
        containerLayer->setShadowColor(sys::ui::Color::black());
        containerLayer->setShadowOffset(Size{0, 6});
        containerLayer->setShadowOpacity(0.25);
        containerLayer->setShadowRadius(18);
    } else {
        containerLayer->setShadowOpacity(0);
    }
    triangleView_->setAlpha(shouldShowTriangleView ? 1 : 0);
}

namespace {

// Shifts top and bottom positions by margin plus height, 60 points for 16 and 44. Other positions
// keep their frame and only fade.
Rect offScreen(Rect frame, const HUD::Position& position, double outerMargin) {
    if (position.kind == HUD::Position::Kind::top) {
        frame.origin.y -= outerMargin + frame.size.height;
    } else if (position.kind == HUD::Position::Kind::bottom) {
        frame.origin.y += outerMargin + frame.size.height;
    }
    return frame;
}

} // namespace

void HUD::show(const Position& position, double duration) {
    lastKnownPosition = position;
    // Animators of an earlier `show` are stopped before the frame and alpha are reset, as they
    // drive the same properties.
    if (showAnimation) {
        showAnimation->stopAnimation(true);
    }
    if (hideAnimation) {
        hideAnimation->stopAnimation(true);
    }
    setUserInteractionEnabled(true);
    container_->setAlpha(0);
    setFrame(offScreen(frame(position), position, outerMargin));
    applyStyle();
    if (auto host = hostView(); host && superview() != host) {
        host->addSubview(sharedAs<View>());
    }
    showAnimation = makeShowAnimation(position, duration);
    showAnimation->startAnimation();
}

std::shared_ptr<sys::ui::PropertyAnimator> HUD::makeShowAnimation(const Position& position,
                                                                  double duration) {
    // A duration of 6 seconds gives 1 to appear, a wait of 4 and 1 to disappear.
    const double step = duration / 6;
    auto self = sharedAs<HUD>();
    auto animator = sys::ui::make<sys::ui::PropertyAnimator>(
        step, sys::ui::AnimationCurve::easeInOut, [self, position] {
            self->setFrame(self->frame(position));
            self->container_->setAlpha(1);
        });
    std::weak_ptr<HUD> weak = self;
    animator->addCompletion([weak, duration, step](sys::ui::AnimatingPosition) {
        auto hud = weak.lock();
        // `autoHide` is read when the show animation completes, so it can still be changed until
        // then.
        if (hud && hud->autoHide && hud->hideAnimation) {
            hud->hideAnimation->startAnimation(duration - 2 * step);
        }
    });
    // Built even when `autoHide` is off, so that a pan has an animation to drive.
    hideAnimation = makeHideAnimation(position, step);
    return animator;
}

std::shared_ptr<sys::ui::PropertyAnimator> HUD::makeHideAnimation(const Position& position,
                                                                  double duration) {
    std::weak_ptr<HUD> weak = weakAs<HUD>();
    auto animator = sys::ui::make<sys::ui::PropertyAnimator>(
        duration, sys::ui::AnimationCurve::easeInOut, [weak, position] {
            if (auto hud = weak.lock()) {
                hud->container_->setAlpha(0);
                hud->setFrame(offScreen(hud->frame(position), position, hud->outerMargin));
            }
        });
    // Detaches the HUD once it has faded; a later `show` attaches it again through `frame`.
    animator->addCompletion([weak](sys::ui::AnimatingPosition) {
        if (auto hud = weak.lock()) {
            hud->removeFromSuperview();
        }
    });
    return animator;
}

void HUD::hide() {
    if (showAnimation) {
        showAnimation->stopAnimation(true);
    }
    if (hideAnimation) {
        hideAnimation->stopAnimation(true);
    }
    // A new animator replaces the prepared one, with a fixed 0.2 seconds. If nothing was shown
    // yet, the centre position is used, which only fades.
    hideAnimation = makeHideAnimation(lastKnownPosition.value_or(Position::center()), 0.2);
    hideAnimation->startAnimation();
}

void HUD::touchesEnded(const sys::ui::TouchSet& touches, const sys::ui::Event& event) {
    View::touchesEnded(touches, event);
    // During a pan the gesture decides what happens, so the touch counts neither as a tap nor as a
    // request to hide.
    if (dismissalGestureRecognizer &&
        dismissalGestureRecognizer->state() == sys::ui::GestureRecognizerState::changed) {
        return;
    }
    if (didTap) {
        didTap();
    }
    hide();
}

void HUD::handlePan(sys::ui::PanGestureRecognizer& recognizer) {
    switch (recognizer.state()) {
    case sys::ui::GestureRecognizerState::began:
        // Holds the hide animation so that the finger can drive it.
        if (hideAnimation) {
            hideAnimation->pauseAnimation();
        }
        break;
    case sys::ui::GestureRecognizerState::changed:
        if (hideAnimation) {
            // Vertical travel in either direction sets the progress: 50 points are half way, 100
            // the end. It is measured in the host because the animation may move the HUD itself.
            hideAnimation->setFractionComplete(std::abs(recognizer.translation(referenceView()).y) /
                                               100);
        }
        break;
    // All three endings let the hide animation run on, so a pan that has begun ends in dismissal.
    // `didDismiss` is attached here alone; a tap or the automatic hide does not call it.
    case sys::ui::GestureRecognizerState::ended:
    case sys::ui::GestureRecognizerState::cancelled:
    case sys::ui::GestureRecognizerState::failed:
        if (hideAnimation) {
            hideAnimation->continueAnimation(0);
            std::weak_ptr<HUD> weak = weakAs<HUD>();
            hideAnimation->addCompletion([weak](sys::ui::AnimatingPosition) {
                if (auto hud = weak.lock(); hud && hud->didDismiss) {
                    hud->didDismiss();
                }
            });
        }
        break;
    case sys::ui::GestureRecognizerState::possible:
        break;
    }
}

} // namespace frittleelements
