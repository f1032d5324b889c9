/*
 * Builds the bar and carries a tab change through it. A tap reaches select, which updates the
 * status bar, the looks of the three items and the bar's height, then passes the item's view to
 * selectTab; there the view's tag is turned back into a tab, the indicator moves and eventHandler
 * is told. View tags therefore have to equal the Tab values. The selection lives both in
 * selectedTab and in the items' isSelected flags, and select is the path that keeps them together.
 */
#include "Velmora/Main/TabBar.hpp"

#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "platform/device/ZuvelGeometry.hpp"
#include "system/ui/Animation.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

double safeBottom() {
    return zuvel::zuvelRootViewSafeAreaInsets().bottom;
}

} // namespace

// The range check comes before the cast because a view's tag can be any integer; 3 or -1 gives an
// empty result.
std::optional<TabBar::Tab> TabBar::tab(int rawValue) {
    if (rawValue < 0 || rawValue > 2) {
        return std::nullopt;
    }
    return static_cast<Tab>(rawValue);
}

void TabBar::didInit() {
    PassThroughView::didInit();
    setTranslatesAutoresizingMaskIntoConstraints(false);
    for (const auto& subview : std::initializer_list<std::shared_ptr<View>>{
             gradientView, snapButton, educationButton, quizButton,
             selectedIndicatorbackgroundView}) {
        addSubview(subview);
    }
    selectedIndicatorbackgroundView->addSubview(selectedIndicatorView);
    const double bottomInset = 25 + safeBottom();

    snapButton->setTag(1);
    // Snap starts selected, matching the initial selectedTab. It is set up by hand rather than
    // through select, so nothing is reported to eventHandler.
    snapButton->isSelected = true;
    snapButton->snapButton->setTintColor(Color::white());
    snapButton->updateAppearance();
    snapButton->heightConstraint = snapButton->heightAnchor().constraint(
        ArdenoTabBarView::height(true, ArdenoTabBarView::cameraAuthorised()));

    educationButton->setTag(0);
    quizButton->setTag(2);
    gradientView->setTranslatesAutoresizingMaskIntoConstraints(false);
    gradientView->setBackgroundColor(Color::clear());
    gradientView->setUserInteractionEnabled(false);
    auto& gradient = gradientView->gradientLayer();
    gradient.setLocations(std::vector{0.0, 0.19, 0.39, 0.57, 0.78, 1.0});
    gradient.setStartPoint({0.5, 0});
    gradient.setEndPoint({0.5, 1});
    std::vector<Color> colours;
    // Six alphas, one for each of the six locations above; the two lists must stay the same
    // length.
    for (const double alpha : {0.0, 0.2, 0.5, 0.7, 0.85, 0.95}) {
        colours.push_back(colorWithHex("#141821", alpha));
    }
    gradient.setColors(colours);

    selectedIndicatorbackgroundView->setBackgroundColor(Color::clear());
    selectedIndicatorbackgroundView->setTranslatesAutoresizingMaskIntoConstraints(false);
    selectedIndicatorView->setAlpha(1);
    selectedIndicatorView->layer()->setCornerRadius(2);
    selectedIndicatorView->setBackgroundColor(Color::white());
    selectedIndicatorView->setAccessibilityIdentifier(indicatorIdentifier);
    selectedIndicatorView->setTranslatesAutoresizingMaskIntoConstraints(false);

    // The snap view spans the bar from its top to the side items' bottom, so its height plus
    // bottomInset makes the bar's own height, the same sum barHeight returns. The side items share
    // what a gap of 80 leaves: in a bar 390 wide, 155 each.
    LayoutConstraint::activate({
        snapButton->leadingAnchor().constraint(leadingAnchor()),
        snapButton->trailingAnchor().constraint(trailingAnchor()),
        snapButton->topAnchor().constraint(topAnchor()),
        snapButton->bottomAnchor().constraint(educationButton->bottomAnchor()),
        snapButton->heightConstraint,
        educationButton->leadingAnchor().constraint(leadingAnchor()),
        educationButton->trailingAnchor().constraint(quizButton->leadingAnchor(), -80),
        educationButton->widthAnchor().constraint(quizButton->widthAnchor()),
        educationButton->bottomAnchor().constraint(bottomAnchor(), -bottomInset),
        educationButton->heightAnchor().constraint(56),
        quizButton->trailingAnchor().constraint(trailingAnchor()),
        quizButton->bottomAnchor().constraint(educationButton->bottomAnchor()),
        quizButton->heightAnchor().constraint(56),
        gradientView->leadingAnchor().constraint(leadingAnchor()),
        gradientView->trailingAnchor().constraint(trailingAnchor()),
        gradientView->topAnchor().constraint(topAnchor()),
        gradientView->bottomAnchor().constraint(bottomAnchor()),
    });
    placeIndicator(1, *snapButton);

    std::weak_ptr<TabBar> weakSelf = weakAs<TabBar>();
    educationButton->eventHandler = [weakSelf](TabBarItemView::Action) {
        if (auto self = weakSelf.lock()) {
            // Set on a tap, not in select, so opening the tab from code leaves later badge
            // notifications working.
            self->educationTabTapped = true;
            self->select(Tab::education);
        }
    };
    snapButton->eventHandler = [weakSelf](ArdenoTabBarView::Action) {
        if (auto self = weakSelf.lock()) {
            self->select(Tab::snap);
        }
    };
    quizButton->eventHandler = [weakSelf](TabBarItemView::Action) {
        if (auto self = weakSelf.lock()) {
            self->select(Tab::quiz);
        }
    };
    badgeObservation_ = sys::NotificationCenter::defaultCenter().addObserver(
        showEducationBadgeNotification, nullptr, [weakSelf](const sys::Notification&) {
            auto self = weakSelf.lock();
            if (self && !self->educationTabTapped) {
                self->educationButton->showBadge();
            }
        });
}

double TabBar::barHeight() const {
    return 25 + safeBottom() +
           ArdenoTabBarView::height(snapButton->isSelected, ArdenoTabBarView::cameraAuthorised());
}

View& TabBar::itemView(Tab tab) {
    switch (tab) {
    case Tab::education:
        return *educationButton;
    case Tab::snap:
        return *snapButton;
    case Tab::quiz:
        return *quizButton;
    }
    return *snapButton;
}

void TabBar::select(Tab tab) {
    if (auto main = currentMainViewController()) {
        main->statusBarStyle =
            tab == Tab::education ? StatusBarStyle::darkContent : StatusBarStyle::lightContent;
        main->setNeedsStatusBarAppearanceUpdate();
    }
    const Color idle = colorWithHex("#b9b9b9", 0.7);
    // The flag has to change before the height below is worked out, since barHeight reads it.
    // Subtracting 25 and the safe area again leaves just the snap view's height.
    snapButton->isSelected = tab == Tab::snap;
    snapButton->snapButton->setTintColor(tab == Tab::snap ? Color::white() : idle);
    snapButton->updateAppearance();
    educationButton->isSelected = tab == Tab::education;
    educationButton->setControlSelected(tab == Tab::education);
    quizButton->isSelected = tab == Tab::quiz;
    quizButton->setControlSelected(tab == Tab::quiz);
    // The bar's height follows the selected tab, so barHeight and the laid-out bar agree.
    snapButton->heightConstraint->setConstant(barHeight() - 25 - safeBottom());
    // Choosing the current tab again refreshes the looks above, but selectTab returns early and
    // reports nothing.
    selectTab(itemView(tab));
}

void TabBar::placeIndicator(int tag, const View& under) {
    // The old set goes first: two active centre constraints to different items would conflict.
    LayoutConstraint::deactivate(indicatorConstraints_);
    const bool snap = tag == 1;
    auto& sender = const_cast<View&>(under);
    // Snap gets a 4 by 4 mark, which a corner radius of 2 turns into a dot; the side items get a
    // 16 by 2 line with radius 1.
    indicatorConstraints_ = {
        selectedIndicatorView->widthAnchor().constraint(snap ? 4 : 16),
        selectedIndicatorView->heightAnchor().constraint(snap ? 4 : 2),
        selectedIndicatorView->topAnchor().constraint(selectedIndicatorbackgroundView->topAnchor()),
        selectedIndicatorView->bottomAnchor().constraint(
            selectedIndicatorbackgroundView->bottomAnchor()),
        selectedIndicatorView->centerXAnchor().constraint(sender.centerXAnchor()),
        selectedIndicatorbackgroundView->leadingAnchor().constraint(leadingAnchor()),
        selectedIndicatorbackgroundView->trailingAnchor().constraint(trailingAnchor()),
        selectedIndicatorbackgroundView->topAnchor().constraint(quizButton->bottomAnchor(), 5),
        selectedIndicatorbackgroundView->heightAnchor().constraint(snap ? 4 : 2),
    };
    LayoutConstraint::activate(indicatorConstraints_);
}

void TabBar::selectTab(const View& sender) {
    const auto tag = static_cast<int>(sender.tag());
    if (static_cast<int>(selectedTab) == tag) {
        return;
    }
    const auto newTab = tab(tag);
    if (!newTab) {
        return;
    }
    placeIndicator(tag, sender);
    auto indicator = selectedIndicatorView;
    auto background = selectedIndicatorbackgroundView;
    // placeIndicator has already swapped the constraints; laying out inside the block is what
    // makes the mark glide to its new place instead of jumping.
    Animation::animate(0.3, [indicator, background, tag] {
        indicator->layer()->setCornerRadius(tag == 1 ? 2 : 1);
        background->layoutIfNeeded();
    });
    // Stored before the handler runs, so a handler that reads selectedTab sees the new tab.
    selectedTab = *newTab;
    if (eventHandler) {
        eventHandler(Action{selectedTab});
    }
}

} // namespace velmora
