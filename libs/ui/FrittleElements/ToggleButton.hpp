// A two-state control: a rounded, bordered kit button with an attributed title and an optional
// image at each side, which flips between off and on when tapped and reports the new state.
// Its look is configured per state.
#pragma once

#include "libs/ui/FrittleElements/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/View.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace frittleelements {

class ToggleButton : public sys::ui::View {
public:
    enum class State : unsigned { normal = 0, highlighted = 1, disabled = 2, on = 3 };
    // The state of a raw value; none above 3.
    static std::optional<State> state(unsigned rawValue);

    using View::View;
    void didInit() override;

    const std::shared_ptr<Button>& button() const { return button_; }
    const std::shared_ptr<sys::ui::ImageView>& rightImageView() const { return rightImageView_; }
    const std::shared_ptr<sys::ui::ImageView>& leftImageView() const { return leftImageView_; }
    std::function<void(bool)> didToggleOnStatus;

    // Writes of a different value re-apply the appearance (or ask for a layout, for the
    // margins and sizes); writing the same value does nothing.
    bool isOn() const { return isOn_; }
    void setOn(bool on);
    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    bool isShrinkable() const { return isShrinkable_; }
    void setShrinkable(bool shrinkable);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);
    double rightImageMargin() const { return rightImageMargin_; }
    void setRightImageMargin(double margin);
    double leftImageMargin() const { return leftImageMargin_; }
    void setLeftImageMargin(double margin);
    sys::ui::Size imageSize() const { return imageSize_; }
    void setImageSize(sys::ui::Size size);
    double titleHorizontalSpacing() const { return titleHorizontalSpacing_; }
    void setTitleHorizontalSpacing(double spacing);

    // Per-state values by the state's raw value; storing none keeps the key with no value.
    std::map<unsigned, std::optional<sys::ui::AttributedString>> attributesTitles;
    std::map<unsigned, std::shared_ptr<const sys::ui::Image>> leftImages;
    std::map<unsigned, std::shared_ptr<const sys::ui::Image>> rightImages;
    std::map<unsigned, std::optional<sys::ui::Color>> backgroundColors;
    std::map<unsigned, std::optional<sys::ui::Color>> borderColors;

    // Each stores the value for the state, then re-applies the appearance.
    void setAttributedTitle(std::optional<sys::ui::AttributedString> title, State state);
    void setLeftImage(std::shared_ptr<const sys::ui::Image> image, State state);
    void setRightImage(std::shared_ptr<const sys::ui::Image> image, State state);
    void setBackgroundColor(std::optional<sys::ui::Color> color, State state);
    void setBorderColor(std::optional<sys::ui::Color> color, State state);
    using View::setBackgroundColor;

    // The values for `on` while on, for `normal` otherwise.
    std::shared_ptr<const sys::ui::Image> currentLeftImage() const;
    std::shared_ptr<const sys::ui::Image> currentRightImage() const;
    std::optional<sys::ui::Color> currentBorderColor() const;
    std::optional<sys::ui::Color> currentBackgroundColor() const;

    void updateAppearance();
    void layoutSubviews() override;

private:
    unsigned currentKey() const { return isOn_ ? 3u : 0u; }
    void setupSubviews();
    void toggle();

    std::shared_ptr<Button> button_;
    std::shared_ptr<sys::ui::ImageView> rightImageView_;
    std::shared_ptr<sys::ui::ImageView> leftImageView_;
    bool isOn_ = false;
    bool isEnabled_ = true;
    int numberOfLines_ = 0;
    double borderWidth_ = 2.0;
    double cornerRadius_ = 10.0;
    bool isShrinkable_ = false;
    double minimumScaleFactor_ = 0.7;
    double rightImageMargin_ = 13.0;
    double leftImageMargin_ = 13.0;
    sys::ui::Size imageSize_{26, 26};
    double titleHorizontalSpacing_ = 8.0;
};

} // namespace frittleelements
