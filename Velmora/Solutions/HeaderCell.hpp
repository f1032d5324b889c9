// The title row of a solution section, with the control that shares the solution.
#pragma once

#include "Velmora/Shared/BaseCell.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"

namespace velmora {

class HeaderDelegate {
public:
    virtual ~HeaderDelegate() = default;
    /// The share control of the header of `section` was tapped; `sender` is that control.
    virtual void shareClicked(long section, const std::shared_ptr<sys::ui::View>& sender) = 0;
};

class HeaderCell : public BaseCell {
public:
    static constexpr const char* shareIdentifier = "HeaderCell.share";

    void didInit() override;
    /// Tells the delegate, with the section in the share control's tag.
    void shareTapped();

    std::shared_ptr<sys::ui::Label> titleTxt;
    std::shared_ptr<sys::ui::Button> shareBtn;
    HeaderDelegate* delegate = nullptr;

    /// The offered width by the height the content needs at that width.
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;
    void layoutSubviews() override;

private:
    double shareWidth() const;
};

} // namespace velmora
