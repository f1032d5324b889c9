// Stands for the platform's navigation item: what a controller shows in the navigation bar while
// it is on top (title, title view, bar button items, back button, large-title mode). The bar that
// shows it observes its changes.
#pragma once

#include "system/ui/BarButtonItem.hpp"
#include "system/ui/ChangeObservers.hpp"
#include "system/ui/Object.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sys::ui {

class View;

enum class LargeTitleDisplayMode { automatic, always, never };

class NavigationItem : public Object {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    LargeTitleDisplayMode largeTitleDisplayMode() const { return largeTitleDisplayMode_; }
    void setLargeTitleDisplayMode(LargeTitleDisplayMode mode);

    using Items = std::vector<std::shared_ptr<BarButtonItem>>;
    const Items& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(Items items);
    const Items& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(Items items);
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const {
        return left_.empty() ? nullptr : left_.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        setLeftBarButtonItems(item ? Items{std::move(item)} : Items{});
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const {
        return right_.empty() ? nullptr : right_.front();
    }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        setRightBarButtonItems(item ? Items{std::move(item)} : Items{});
    }
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);

    // Runs `observer` after every change of the item (not of its bar button items), until the
    // token is dropped.
    [[nodiscard]] std::shared_ptr<void> observeChanges(std::function<void()> observer) {
        return observers_.add(std::move(observer));
    }

private:
    std::string title_;
    std::shared_ptr<View> titleView_;
    LargeTitleDisplayMode largeTitleDisplayMode_ = LargeTitleDisplayMode::automatic;
    Items left_;
    Items right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
    ChangeObservers observers_;
};

} // namespace sys::ui
