// The row that shows a solution that is a picture: a spinner while it downloads, the picture,
// or an error text with a retry button.
#pragma once

#include "Velmora/Shared/BaseCell.hpp"
#include "Velmora/Solutions/RowEntities.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"

namespace velmora {

class SolutionImageCellDelegate {
public:
    virtual ~SolutionImageCellDelegate() = default;
    /// The retry button of the image row of `section` was tapped.
    virtual void retryClicked(long section) = 0;
};

class SolutionImageCell : public BaseCell {
public:
    static constexpr const char* retryIdentifier = "SolutionImageCell.retry";
    /// The image area's height with no picture size to go by: its insets alone.
    static constexpr double minimumContentHeight = 32;

    /// The image area's height for a picture of `imageSize` in a row `rowWidth` wide:
    /// ceil(height ÷ width × (rowWidth − 32) + 32). A size with a width or height of 0 (or not
    /// finite), a missing size, or a row narrower than its insets gets `minimumContentHeight`.
    static double imageAreaHeight(std::optional<sys::ui::Size> imageSize, double rowWidth);

    void didInit() override;
    /// Points the entity at this cell (and a row the cell showed before away from it), keeps the
    /// section in the retry button's tag, sizes the image area and shows the entity's look: the
    /// picture, the error, or loading.
    void configure(const std::shared_ptr<SolutionImageEntity>& entity, long section,
                   SolutionImageCellDelegate* delegate);
    void showLoading();
    void show(std::shared_ptr<const sys::ui::Image> image);
    void showError();
    void retryTapped();

    /// The list's width, which the list sets before `configure` sizes the image area (the cell's
    /// own width until then).
    double rowWidth = 0;
    /// The height of the image area.
    double contentHeight = minimumContentHeight;
    std::shared_ptr<sys::ui::ImageView> solutionImg;
    std::shared_ptr<sys::ui::Button> retryBtn;
    std::shared_ptr<sys::ui::Label> errorLabel;
    std::shared_ptr<sys::ui::ActivityIndicatorView> indicator;
    SolutionImageCellDelegate* delegate = nullptr;

    /// The offered width by the height the content needs at that width.
    sys::ui::Size sizeThatFits(sys::ui::Size size) const override;
    void layoutSubviews() override;

private:
    std::weak_ptr<SolutionImageEntity> shown_;
};

} // namespace velmora
