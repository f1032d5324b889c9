// The footer below the loaded cards while more pages exist: a spinner while the next page
// loads, or the error block with a retry when it failed.
#pragma once

#include "Velmora/Articles/Views/ArticlesContentErrorView.hpp"
#include "system/ui/ActivityIndicatorView.hpp"
#include "system/ui/ReusableView.hpp"

namespace velmora::articles {

class ArticlesListFooterView : public sys::ui::ReusableView {
public:
    enum class State { loading, error };
    static constexpr double height = 150;

    void didInit() override;
    void layoutSubviews() override;

    State state() const { return state_; }
    /// `error` shows the error block and stops the spinner; `loading` the other way round.
    void setState(State state);

    std::shared_ptr<ArticlesContentErrorView> errorView;
    std::shared_ptr<sys::ui::ActivityIndicatorView> activityIndicatorView;

private:
    State state_ = State::loading;
};

} // namespace velmora::articles
