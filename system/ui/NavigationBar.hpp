// Stands for the platform's navigation bar: the stack of navigation items of a navigation
// controller, shown along the top with large titles when asked for.
#pragma once

#include "system/ui/NavigationItem.hpp"
#include "system/ui/View.hpp"

#include <memory>
#include <vector>

namespace sys::ui {

class NavigationBar : public View {
public:
    using View::View;

    bool prefersLargeTitles() const { return prefersLargeTitles_; }
    void setPrefersLargeTitles(bool prefers) { prefersLargeTitles_ = prefers; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items) { items_ = std::move(items); }
    std::shared_ptr<NavigationItem> topItem() const {
        return items_.empty() ? nullptr : items_.back();
    }
    std::shared_ptr<NavigationItem> backItem() const {
        return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
    }
    // Whether the top item shows a large title: the bar prefers them and the item does not
    // refuse (an item in automatic mode follows the item below it, the first one shows it).
    bool showsLargeTitle() const;
    // 44 points, 96 with a large title.
    double barHeight() const { return showsLargeTitle() ? 96 : 44; }

private:
    bool prefersLargeTitles_ = false;
    bool translucent_ = true;
    std::optional<Color> barTintColor_;
    std::vector<std::shared_ptr<NavigationItem>> items_;
};

} // namespace sys::ui
