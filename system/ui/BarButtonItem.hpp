// Stands for the platform's bar button item: a title or image in a navigation bar or toolbar,
// sending its action to its target (held weakly) when pressed.
#pragma once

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
    void setTitle(std::string title) { title_ = std::move(title); }
    std::shared_ptr<const Image> image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image) { image_ = std::move(image); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }

    std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) { target_ = target; }
    const std::optional<std::string>& action() const { return action_; }
    void setAction(std::optional<std::string> selector) { action_ = std::move(selector); }

    // What a tap on the item does: sends the action to the target when both are there and the
    // item is enabled.
    void press();

private:
    std::string title_;
    std::shared_ptr<const Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::plain;
    bool enabled_ = true;
    std::shared_ptr<View> customView_;
    std::weak_ptr<Object> target_;
    std::optional<std::string> action_;
};

} // namespace sys::ui
