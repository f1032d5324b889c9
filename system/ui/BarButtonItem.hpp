// Stands for the platform's bar button item: a title or image in a navigation bar or toolbar,
// sending its action to its target (held weakly) when pressed. The bar that shows it observes its
// changes.
#pragma once

#include "system/ui/ChangeObservers.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/Object.hpp"

#include <memory>
#include <optional>
#include <string>

namespace sys::ui {

class View;

enum class BarButtonItemStyle { plain, done };

class BarButtonItem : public Object {
public:
    BarButtonItem() = default;
    BarButtonItem(std::string title, BarButtonItemStyle style)
        : title_(std::move(title))
        , style_(style) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<const Image> image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);

    std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) { target_ = target; }
    const std::optional<std::string>& action() const { return action_; }
    void setAction(std::optional<std::string> selector) { action_ = std::move(selector); }

    // What a tap on the item does: sends the action to the target when both are there and the
    // item is enabled.
    void press();

    // Runs `observer` after every change of what the item shows (title, image, style, enabled
    // state, custom view), until the token is dropped.
    [[nodiscard]] std::shared_ptr<void> observeChanges(std::function<void()> observer) {
        return observers_.add(std::move(observer));
    }

private:
    std::string title_;
    std::shared_ptr<const Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::plain;
    bool enabled_ = true;
    std::shared_ptr<View> customView_;
    std::weak_ptr<Object> target_;
    std::optional<std::string> action_;
    ChangeObservers observers_;
};

} // namespace sys::ui
