// Stands for the scroll view of the platform's web view: its offset and content size follow the
// page's scrolling, and an offset set here (by code or a drag) scrolls the page. Insets, bounce,
// indicators and zoom scales are kept as set; the engine's page layout does not read them.
#pragma once

#include "system/ui/ChangeObservers.hpp"
#include "system/ui/ScrollView.hpp"

#include <functional>
#include <memory>

namespace sys::web {

class WebView;

class WebScrollView : public sys::ui::ScrollView {
public:
    using ScrollView::ScrollView;

    // Runs `observer` after every change of the content offset (the page scrolled, or the
    // offset was set here) while the answered token lives; dropping it ends the observation.
    [[nodiscard]] std::shared_ptr<void> observeContentOffset(std::function<void()> observer) {
        return offsetObservers_.add(std::move(observer));
    }

    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounces) { alwaysBounceVertical_ = bounces; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounces) { alwaysBounceHorizontal_ = bounces; }
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }

protected:
    void contentOffsetDidChange() override;

private:
    friend class WebView;
    // The page reported its scroll position: shown here without being handed back to it.
    void showPageScroll(sys::ui::Point offset, sys::ui::Size contentSize);

    sys::ui::ChangeObservers offsetObservers_;
    // Scrolls the page to an offset set here; set by the web view.
    std::function<void(sys::ui::Point)> scrollPage_;
    bool showingPageScroll_ = false;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
};

} // namespace sys::web
