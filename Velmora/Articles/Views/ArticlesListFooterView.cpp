/*
 * Switches a list footer between a spinner and an error block, both centred in the same space.
 * `setState` changes the stored state, the visibility and the animation together, so they do not
 * drift apart. The retry button gets no action here; the owner adds it.
 */
#include "Velmora/Articles/Views/ArticlesListFooterView.hpp"

#include "system/bundle/Bundle.hpp"

#include <algorithm>

namespace velmora::articles {

void ArticlesListFooterView::didInit() {
    ReusableView::didInit();
    errorView = sys::ui::make<ArticlesContentErrorView>(
        sys::Bundle::main().localizedString("Something went wrong"));
    errorView->setHidden(true);
    addSubview(errorView);
    activityIndicatorView =
        sys::ui::make<sys::ui::ActivityIndicatorView>(sys::ui::ActivityIndicatorStyle::large);
    activityIndicatorView->setColor(sys::ui::Color::sRGB(0.5, 0.5, 0.5, 1));
    addSubview(activityIndicatorView);
    // Comes last because it uses both children, and it starts the spinner, which the default value
    // of `state_` alone would not do.
    setState(State::loading);
}

void ArticlesListFooterView::layoutSubviews() {
    ReusableView::layoutSubviews();
    const auto size = bounds().size;
    activityIndicatorView->setCenter({size.width / 2, size.height / 2});
    const double width = std::max(0.0, size.width - 64);
    const double height = errorView->sizeThatFits({width, size.height}).height;
    // In a footer 150 high, a block of 132 starts at 9.
    errorView->setFrame({{32, (size.height - height) / 2}, {width, height}});
}

void ArticlesListFooterView::setState(State state) {
    state_ = state;
    const bool error = state == State::error;
    errorView->setHidden(!error);
    activityIndicatorView->setHidden(error);
    if (error) {
        activityIndicatorView->stopAnimating();
    } else {
        activityIndicatorView->startAnimating();
    }
}

} // namespace velmora::articles
