// Stands for the platform's navigation bar: the stack of navigation items of a navigation
// controller, shown along the top with large titles when asked for. The bar draws its top item
// as subviews (title or title view, back button, bar buttons over its background) and builds
// them again whenever the items or what they show change.
#pragma once

#include "system/ui/NavigationBarContent.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sys::ui {

class NavigationBar : public View {
public:
    using View::View;
    void didInit() override;

    // The row of the back button, the bar buttons and the inline title.
    static constexpr double rowHeight = 44;
    // The row of a large title, under the first.
    static constexpr double largeTitleHeight = 52;

    bool prefersLargeTitles() const { return prefersLargeTitles_; }
    void setPrefersLargeTitles(bool prefers);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    // The background colour; the system's bar background when unset.
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);
    // Whether the hairline along the bar's bottom edge shows (the platform's shadow image; an
    // empty shadow image hides it).
    bool showsHairline() const { return showsHairline_; }
    void setShowsHairline(bool shows);

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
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
    double barHeight() const {
        return showsLargeTitle() ? rowHeight + largeTitleHeight : rowHeight;
    }

    // What the back button does: `action` when set (a navigation controller pops its top
    // controller with it), else the bar drops its top item.
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    void goBack();

    // How far the background reaches above the bar: a controller that places the bar under the
    // status bar sets the status bar's height, so the background covers it too.
    double backgroundExtension() const { return backgroundExtension_; }
    void setBackgroundExtension(double points);

    void layoutSubviews() override;

private:
    // Observes the items the bar shows and what they show.
    void watchItems();
    // Builds the views of the top item again and places them.
    void refresh();

    bool prefersLargeTitles_ = false;
    bool translucent_ = true;
    std::optional<Color> barTintColor_;
    bool showsHairline_ = true;
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::function<void()> backAction_;
    double backgroundExtension_ = 0;
    std::vector<std::shared_ptr<void>> watches_;
    NavigationBarContent content_;
};

} // namespace sys::ui
