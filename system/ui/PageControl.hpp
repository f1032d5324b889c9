// Stands for the platform's page control: a row of page dots with one current; a tap on the
// right half moves to the next page, on the left half to the previous one, and sends
// value-changed.
#pragma once

#include "system/ui/Control.hpp"

#include <optional>

namespace sys::ui {

class PageControl : public Control {
public:
    using Control::Control;

    long numberOfPages() const { return pages_; }
    void setNumberOfPages(long pages);
    long currentPage() const { return current_; }
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    std::optional<Color> pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(std::optional<Color> color) { tint_ = color; }
    std::optional<Color> currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color) { currentTint_ = color; }

    // 16 points per dot, 26 high.
    static Size sizeForNumberOfPages(long pages) {
        return {pages > 0 ? 16.0 * static_cast<double>(pages) + 10 : 0, 26};
    }
    Size intrinsicContentSize() const override { return sizeForNumberOfPages(pages_); }
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    void updateHidden();

    long pages_ = 0;
    long current_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> tint_;
    std::optional<Color> currentTint_;
};

} // namespace sys::ui
