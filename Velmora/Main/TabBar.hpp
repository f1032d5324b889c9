// The main screen's tab bar: education, the snap button and quiz, a white indicator under the
// selected item and a dark gradient behind the bar. Reports a newly selected tab.
#pragma once

#include "Velmora/Main/ArdenoTabBarView.hpp"
#include "Velmora/Main/TabBarItemView.hpp"
#include "Velmora/Shared/GradientBackgroundView.hpp"
#include "Velmora/Shared/PassThroughView.hpp"

#include <functional>
#include <optional>

namespace velmora {

class TabBar : public PassThroughView {
public:
    enum class Tab { education = 0, snap = 1, quiz = 2 };
    struct Action {
        Tab selectedTab;
    };
    static constexpr const char* showEducationBadgeNotification = "showEducationBadge";
    static constexpr const char* indicatorIdentifier = "tabBar.indicator";

    // Raw values 0 to 2 only.
    static std::optional<Tab> tab(int rawValue);

    void didInit() override;

    // 25 + the safe bottom + the snap view's height for the current selection and camera access.
    double barHeight() const;
    void select(Tab tab);
    // Moves the selection to the tab of the sender's view tag.
    void selectTab(const sys::ui::View& sender);

    std::function<void(Action)> eventHandler;
    Tab selectedTab = Tab::snap;
    bool educationTabTapped = false;

    const std::shared_ptr<TabBarItemView> educationButton =
        sys::ui::make<TabBarItemView>(TabBarItemView::Type::education);
    const std::shared_ptr<ArdenoTabBarView> snapButton = sys::ui::make<ArdenoTabBarView>();
    const std::shared_ptr<TabBarItemView> quizButton =
        sys::ui::make<TabBarItemView>(TabBarItemView::Type::quiz);
    const std::shared_ptr<GradientBackgroundView> gradientView =
        sys::ui::make<GradientBackgroundView>();
    const std::shared_ptr<sys::ui::View> selectedIndicatorView = sys::ui::make<sys::ui::View>();
    const std::shared_ptr<sys::ui::View> selectedIndicatorbackgroundView =
        sys::ui::make<sys::ui::View>();

private:
    void placeIndicator(int tag, const sys::ui::View& under);
    sys::ui::View& itemView(Tab tab);

    std::vector<std::shared_ptr<sys::ui::LayoutConstraint>> indicatorConstraints_;
    sys::NotificationToken badgeObservation_;
};

} // namespace velmora
