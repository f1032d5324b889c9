// The kit's button: a view around a custom inner button, dressed per control state with an
// alpha for the whole button, a tinted overlay on top and a gradient underneath that follows the
// light or dark style. Lookups use the inner button's exact state, with no fallback.
#pragma once

#include "libs/ui/FrittleElements/Gradient.hpp"
#include "libs/ui/FrittleElements/UIButtonWithMinimumHitArea.hpp"
#include "system/ui/GradientLayer.hpp"
#include "system/ui/View.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace frittleelements {

class Button : public sys::ui::View {
public:
    using ActionArgument = sys::ui::Button;

    explicit Button(sys::ui::Rect frame = {});
    // A zero frame, then the inner button's minimum hit area.
    explicit Button(sys::ui::Size minimumHitAreaSize);
    void didInit() override;

    std::map<unsigned, double> opacities{{0, 1.0}, {1, 1.0}, {2, 0.4}};
    std::map<unsigned, double> overlayOpacities{{0, 0.0}, {1, 0.07}, {2, 0.0}};
    std::map<unsigned, sys::ui::Color> overlayColors{
        {0, sys::ui::Color::black()}, {1, sys::ui::Color::black()}, {2, sys::ui::Color::black()}};
    std::map<unsigned, Gradient> gradients;

    const std::shared_ptr<sys::ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<sys::ui::View>& overlayView() const { return overlayView_; }
    const std::shared_ptr<UIButtonWithMinimumHitArea>& button() const { return button_; }
    const std::shared_ptr<sys::ui::GradientLayer>& gradientLayer() const { return gradientLayer_; }

    bool isHighlighted() const { return button_->isHighlighted(); }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return button_->isEnabled(); }
    void setEnabled(bool enabled);
    bool isSelected() const { return button_->isSelected(); }
    void setSelected(bool selected);
    unsigned state() const { return button_->state(); }

    void setOpacity(double alpha, unsigned state);
    void setOverlayOpacity(double alpha, unsigned state);
    void setOverlayColor(sys::ui::Color color, unsigned state);
    using View::setBackgroundColor;
    // A one-pixel image of the colour as the inner button's background image for the state.
    void setBackgroundColor(std::optional<sys::ui::Color> color, unsigned state);
    // Highlighted and disabled take the gradient too while they have none of their own.
    void setGradient(std::optional<Gradient> gradient, unsigned state);

    // The closure receives the inner button; it replaces the one set for the same events.
    void setAction(unsigned events, std::function<void(sys::ui::Button&)> action);
    // The same with the inner button in its own type.
    void setButtonAction(unsigned events, std::function<void(UIButtonWithMinimumHitArea&)> action);

    // Forwarded to the inner button; no restyling follows.
    void setTitle(std::optional<std::string> title, unsigned state) {
        button_->setTitle(std::move(title), state);
    }
    std::optional<std::string> title(unsigned state) const { return button_->title(state); }
    void setAttributedTitle(std::optional<sys::ui::AttributedString> title, unsigned state) {
        button_->setAttributedTitle(std::move(title), state);
    }
    void setTitleColor(std::optional<sys::ui::Color> color, unsigned state) {
        button_->setTitleColor(color, state);
    }
    void setImage(std::shared_ptr<const sys::ui::Image> image, unsigned state) {
        button_->setImage(std::move(image), state);
    }
    std::shared_ptr<sys::ui::Label> titleLabel() const { return button_->titleLabel(); }
    std::shared_ptr<sys::ui::ImageView> imageView() const { return button_->imageView(); }
    std::optional<std::string> currentTitle() const { return button_->currentTitle(); }
    sys::ui::Size minimumHitAreaSize() const { return button_->minimumHitAreaSize; }
    void setMinimumHitAreaSize(sys::ui::Size size) { button_->minimumHitAreaSize = size; }

    void updateOpacity();
    void updateOverlay();
    void updateGradient();

    void layoutSubviews() override;
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override {
        return button_->sizeThatFits(size);
    }
    sys::ui::Size intrinsicContentSize() const override { return button_->intrinsicContentSize(); }
    void traitCollectionDidChange(const std::optional<sys::ui::TraitCollection>& previous) override;
    bool pointInside(sys::ui::Point point, const sys::ui::Event* event) const override {
        return button_->pointInside(point, event);
    }

private:
    void setup();
    void restyle();

    std::shared_ptr<void> highlightStateObserver_;
    std::shared_ptr<sys::ui::View> backgroundView_;
    std::shared_ptr<sys::ui::View> overlayView_;
    std::shared_ptr<UIButtonWithMinimumHitArea> button_;
    std::shared_ptr<sys::ui::GradientLayer> gradientLayer_;
    std::optional<sys::ui::Size> initialHitArea_;
};

} // namespace frittleelements
