// A control showing one of four images by whether it is checked and enabled; a touch that begins
// on it flips it (unless vetoed) and the changes are reported through three closures.
#pragma once

#include "system/ui/Control.hpp"
#include "system/ui/ImageView.hpp"

#include <functional>
#include <memory>

namespace frittleelements {

class Checkbox : public sys::ui::Control {
public:
    using Control::Control;
    void didInit() override;

    // How far the touch area reaches beyond the bounds on each side.
    sys::ui::EdgeInsets hitTestInsets;

    std::shared_ptr<const sys::ui::Image> isEnabledAndCheckedImg() const { return enabledChecked_; }
    void setEnabledAndCheckedImg(std::shared_ptr<const sys::ui::Image> image);
    std::shared_ptr<const sys::ui::Image> isEnabledAndNotCheckedImg() const {
        return enabledUnchecked_;
    }
    void setEnabledAndNotCheckedImg(std::shared_ptr<const sys::ui::Image> image);
    std::shared_ptr<const sys::ui::Image> isDisabledAndCheckedImg() const {
        return disabledChecked_;
    }
    void setDisabledAndCheckedImg(std::shared_ptr<const sys::ui::Image> image);
    std::shared_ptr<const sys::ui::Image> isDisabledAndNotCheckedImg() const {
        return disabledUnchecked_;
    }
    void setDisabledAndNotCheckedImg(std::shared_ptr<const sys::ui::Image> image);
    std::shared_ptr<const sys::ui::Image> imageForCurrentState() const;
    const std::shared_ptr<sys::ui::ImageView>& checkboxImage() const { return checkboxImage_; }

    bool isChecked() const { return isChecked_; }
    // Refreshes and calls `valueDidChange` with the previous value, also for the same value.
    void setChecked(bool checked);

    // Proposed value; false vetoes a tap.
    std::function<bool(Checkbox&, bool)> valueShouldChange;
    // Value before the tap.
    std::function<void(Checkbox&, bool)> valueWillChange;
    // Previous value, after every change.
    std::function<void(Checkbox&, bool)> valueDidChange;

    void setEnabled(bool enabled) override;
    void layoutSubviews() override;
    bool pointInside(sys::ui::Point point, const sys::ui::Event* event) const override;
    void touchesBegan(const sys::ui::TouchSet& touches, const sys::ui::Event& event) override;
    void touchesEnded(const sys::ui::TouchSet&, const sys::ui::Event&) override {}
    void touchesMoved(const sys::ui::TouchSet&, const sys::ui::Event&) override {}
    void touchesCancelled(const sys::ui::TouchSet&, const sys::ui::Event&) override {}

private:
    void refresh();
    void toggle();

    std::shared_ptr<const sys::ui::Image> enabledChecked_;
    std::shared_ptr<const sys::ui::Image> enabledUnchecked_;
    std::shared_ptr<const sys::ui::Image> disabledChecked_;
    std::shared_ptr<const sys::ui::Image> disabledUnchecked_;
    std::shared_ptr<sys::ui::ImageView> checkboxImage_;
    bool isChecked_ = false;
};

} // namespace frittleelements
