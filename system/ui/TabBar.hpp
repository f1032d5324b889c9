// Stands for the platform's tab bar: the items of a tab bar controller along the bottom, one of
// them selected.
#pragma once

#include "system/ui/TabBarItem.hpp"
#include "system/ui/View.hpp"

#include <memory>
#include <vector>

namespace sys::ui {

class TabBar : public View {
public:
    using View::View;

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items) { items_ = std::move(items); }
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_; }
    void setSelectedItem(std::shared_ptr<TabBarItem> item) { selected_ = std::move(item); }
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }
    std::optional<Color> unselectedItemTintColor() const { return unselectedTint_; }
    void setUnselectedItemTintColor(std::optional<Color> color) { unselectedTint_ = color; }

    static constexpr double barHeight = 49;

private:
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::shared_ptr<TabBarItem> selected_;
    std::optional<Color> barTintColor_;
    std::optional<Color> unselectedTint_;
};

} // namespace sys::ui
