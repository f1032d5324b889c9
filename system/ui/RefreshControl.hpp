// Stands for the platform's refresh control: pulling a scroll view's content down past its top
// by `pullDistance` starts it and sends value-changed; its owner ends it.
#pragma once

#include "system/ui/Control.hpp"

namespace sys::ui {

class RefreshControl : public Control {
public:
    static constexpr double pullDistance = 60;

    bool isRefreshing() const { return refreshing_; }
    // From code: no action is sent.
    void beginRefreshing() { refreshing_ = true; }
    void endRefreshing() { refreshing_ = false; }
    // What a pull far enough does: begins refreshing and sends value-changed, unless it is
    // refreshing already.
    void pulled();

private:
    bool refreshing_ = false;
};

} // namespace sys::ui
