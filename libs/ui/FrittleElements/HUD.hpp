// The kit's pop-up message: a panel with an optional image, a multi-line text and an optional
// button, shown over a host view at the top, the bottom, the centre, level with another view, or
// next to a point with a small pointer. It fades (and at the top and bottom slides) in, stays,
// and hides itself; a tap or a vertical drag dismisses it earlier. Unless the caller dresses it,
// it is a dark rounded bezel with white text, readable over any screen.
#pragma once

#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/PanGestureRecognizer.hpp"
#include "system/ui/PropertyAnimator.hpp"
#include "system/ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace frittleelements {

class HUD : public sys::ui::View {
public:
    enum class HudType { imageText, textButton, imageTextButton };
    enum class Gravity { regular, inverted };

    struct Position {
        enum class Kind { centerOf, position, top, bottom, center };
        Kind kind = Kind::top;
        std::weak_ptr<sys::ui::View> view; // for centerOf
        sys::ui::Point point;              // for position, in the host view's coordinates

        static Position centerOf(const std::shared_ptr<sys::ui::View>& view) {
            return {Kind::centerOf, view, {}};
        }
        static Position at(sys::ui::Point point) { return {Kind::position, {}, point}; }
        static Position top() { return {Kind::top, {}, {}}; }
        static Position bottom() { return {Kind::bottom, {}, {}}; }
        static Position center() { return {Kind::center, {}, {}}; }
    };

    using ViewProvider = std::function<std::shared_ptr<sys::ui::View>()>;

    HUD(HudType type, ViewProvider fallbackViewProvider);
    // The application's key window is the host.
    HUD(HudType type, sys::ui::Application& application);
    HUD(HudType type, const std::shared_ptr<sys::ui::View>& presentingView);
    void didInit() override;

    const std::shared_ptr<sys::ui::View>& container() const { return container_; }
    const std::shared_ptr<sys::ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<sys::ui::Label>& label() const { return label_; }
    const std::shared_ptr<sys::ui::Button>& button() const { return button_; }
    const std::shared_ptr<sys::ui::ImageView>& triangleView() const { return triangleView_; }

    bool shouldShowTriangleView = true;
    double innerMargin = 10;
    double outerMargin = 20;
    Position preferredPosition = Position::top();
    Gravity preferredGravity = Gravity::regular;
    HudType type;
    bool autoHide = true;
    bool dropShadow = true;
    std::weak_ptr<sys::ui::View> presentingView;
    ViewProvider fallbackViewProvider;
    std::shared_ptr<sys::ui::PropertyAnimator> showAnimation;
    std::shared_ptr<sys::ui::PropertyAnimator> hideAnimation;
    std::shared_ptr<sys::ui::PanGestureRecognizer> dismissalGestureRecognizer;
    std::optional<Position> lastKnownPosition;
    std::function<void()> didTap;
    std::function<void()> didDismiss;

    // The panel's colour and corner radius: unless the caller sets them, the bezel colour below
    // (under white text) and a radius of 12.
    static sys::ui::Color defaultBezelColor();
    static constexpr double defaultCornerRadius = 12;
    void setBackgroundColor(std::optional<sys::ui::Color> color) override;
    std::optional<sys::ui::Color> backgroundColor() const;
    double cornerRadius() const;
    void setCornerRadius(double radius);

    void setup();
    void applyStyle();
    // Shows the HUD at `position` for `duration` seconds in total.
    void show(const Position& position, double duration);
    std::shared_ptr<sys::ui::PropertyAnimator> makeShowAnimation(const Position& position,
                                                                 double duration);
    std::shared_ptr<sys::ui::PropertyAnimator> makeHideAnimation(const Position& position,
                                                                 double duration);
    // The pointer: a rounded tip pointing up (down when inverted), filled with the panel colour.
    std::shared_ptr<const sys::ui::Image> triangleImage(bool inverted, sys::ui::Size size) const;
    // Hides the HUD in 0.2 s.
    void hide();
    // The frame for a position in the host view's coordinates; the HUD joins the host first.
    sys::ui::Rect frame(const Position& position);
    using View::frame;

    sys::ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void touchesEnded(const sys::ui::TouchSet& touches, const sys::ui::Event& event) override;
    void handlePan(sys::ui::PanGestureRecognizer& recognizer);

private:
    std::shared_ptr<sys::ui::View> hostView() const;
    sys::ui::View* referenceView();
    sys::ui::Size imageSize() const;
    sys::ui::Size buttonSize() const;

    std::shared_ptr<sys::ui::View> container_;
    std::shared_ptr<sys::ui::ImageView> imageView_;
    std::shared_ptr<sys::ui::Label> label_;
    std::shared_ptr<sys::ui::Button> button_;
    std::shared_ptr<sys::ui::ImageView> triangleView_;
};

} // namespace frittleelements
