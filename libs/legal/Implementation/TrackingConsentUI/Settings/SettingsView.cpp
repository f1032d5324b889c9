/*
 * Derives the screen's model from the settings state, shows it and turns what the user does into
 * store actions. The buttons are bound once, in setup, to fixed actions, and the table's actions
 * are translated into the screen's own. Each new model restyles the whole view, passes the rows to
 * the table and asks for a layout. The layout works with plain frames and measures the bottom
 * buttons before the table, which takes the height left between the divider and them. The
 * controller reports loading and dismissal to the same store.
 */
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsView.hpp"

#include "libs/foundation/ControlActions.hpp"
#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsRowSupport.hpp"
#include "libs/legal/Interface/Localizable.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace torvlegal {
namespace {

using sys::ui::Rect;
using sys::ui::Size;
using namespace SettingsViewActions;

// The text in capitals (letters outside ASCII stay as they are).
std::string uppercased(std::string text) {
    // toupper is defined only for unsigned char values and EOF, so bytes above 127 must not reach
    // it as negative numbers.
    for (char& character : text) {
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
    return text;
}

// False for an empty list, so a category without trackers counts as off.
bool anyAccepted(const Trackers& trackers) {
    return std::ranges::any_of(trackers, [](const TrackingConsentInternalState::Tracker& tracker) {
        return tracker.consent == TrackingConsentInternalState::TrackerConsent::accepted;
    });
}

// The content-fitted width of a bottom button for `height`, at most `widest`.
double fittedWidth(const sys::ui::Button& button, double height, double widest) {
    // The button is measured with unbounded width first, so the cap matters only when its text
    // needs more.
    return std::min(button.sizeThatFits({std::numeric_limits<double>::max(), height}).width,
                    widest);
}

// Unpacks the table's action and repacks its contents; the last branch takes the remaining case,
// the info button.
SettingsViewAction screenAction(const SettingsTableActions::Action& action) {
    return std::visit(
        [](const auto& each) -> SettingsViewAction {
            using T = std::decay_t<decltype(each)>;
            if constexpr (std::is_same_v<T, SettingsTableActions::DidToggleExpandableCell>) {
                return DidToggleCategory{each.category, each.enabled};
            } else if constexpr (std::is_same_v<T, SettingsTableActions::DidTapExpandSubCells>) {
                return DidTapExpandCategory{each.category};
            } else if constexpr (std::is_same_v<T, SettingsTableActions::DidToggleSubCell>) {
                return DidToggleTracker{each.trackerInfo, each.enabled};
            } else {
                return DidTapTrackerInfoButton{each.trackerInfo};
            }
        },
        action);
}

} // namespace

// Always yields a model. The two flags follow the same rule as the category rows: one accepted
// tracker is enough.
std::optional<SettingsVM> SettingsVM::fromState(const SettingsState& state) {
    const Trackers analytics = trackersOf(TrackerCategory::analytics, state.trackers);
    const Trackers profiling = trackersOf(TrackerCategory::profiling, state.trackers);
    return SettingsVM{state.style, anyAccepted(analytics), anyAccepted(profiling),
                      state.privacyPolicyURL,
                      SettingsTableViewContainerVM(state.style, state.privacyPolicyURL, analytics,
                                                   state.isAnalyticsExpanded, profiling,
                                                   state.isProfilingExpanded)};
}

// Nothing is styled yet at this point, because style is empty here; the look comes with the first
// model, in update.
void SettingsView::didInit() {
    View::didInit();
    setup();
    style();
}

void SettingsView::setup() {
    addSubview(topBar);
    topBar->addSubview(cancel);
    topBar->addSubview(title);
    topBar->addSubview(confirm);
    addSubview(divider);
    addSubview(buttonsContainer);
    buttonsContainer->addSubview(acceptAll);
    buttonsContainer->addSubview(denyNonEssential);
    addSubview(settingsTable);
    const auto bind = [this](sys::ui::Button& button, SettingsViewAction action) {
        tamblin::setAction<sys::ui::Button>(button, sys::ui::ControlEvents::touchUpInside,
                                            sender<sys::ui::Button>(std::move(action)));
    };
    bind(*cancel, DidTapCancel{});
    bind(*confirm, DidTapConfirm{});
    bind(*acceptAll, DidTapAcceptAll{});
    bind(*denyNonEssential, DidTapDenyNonEssential{});
    // The table has no store of its own, so its actions reach the screen's store through this
    // closure.
    settingsTable->setSend(sender<SettingsTableActions::Action>(
        std::function<std::optional<Action>(const SettingsTableActions::Action&)>(
            [](const SettingsTableActions::Action& action) -> std::optional<Action> {
                return screenAction(action);
            })));
}

// The old model is ignored and every element is styled again. Only the table compares models, to
// decide how much of itself to refresh.
void SettingsView::update(const std::optional<SettingsVM>&) {
    const auto current = model();
    if (!current) {
        return;
    }
    const TrackingConsentStyle& look = current->style;
    look.settingsView.style(*this);
    look.settingsTopBar.style(*topBar);
    look.settingsDivider.style(*divider);
    look.settingsCancel.style(*cancel, "Cancel");
    look.settingsTitle.style(*title, uppercased(Localizable::PrivacySettings::title()));
    look.settingsConfirm.style(*confirm, true);
    settingsTable->setModel(current->settingsTableViewVM);
    look.settingsAcceptAll.style(*acceptAll, Localizable::PrivacySettings::accept());
    look.settingsDenyNonEssential.style(*denyNonEssential, Localizable::PrivacySettings::deny());
    // New texts and styles can change the fitted sizes that layoutSubviews works from.
    setNeedsLayout();
}

void SettingsView::layoutSubviews() {
    View::layoutSubviews();
    const double width = bounds().size.width;
    const double safeTop = safeAreaInsets().top;
    // A safe top of 47 gives a bar of 97; below 13 the minimum of 63 takes over.
    topBar->setFrame(Rect{{0, 0}, {width, std::max(63.0, safeTop + 50)}});
    // Cancel, title and check mark share one centre line: the middle of the 36-point check mark
    // whose top is 14 below the safe top.
    const double barLine = safeTop + 14 + 18;
    const Size cancelSize = cancel->intrinsicContentSize();
    cancel->setFrame(Rect{{20, barLine - cancelSize.height / 2}, cancelSize});
    // Leaves 100 free on each side, which keeps the title centred whatever the width of the cancel
    // button. A title of several lines grows evenly up and down from the shared line.
    const double titleWidth = width - 200;
    const double titleHeight = fittedHeight(*title, titleWidth);
    title->setFrame(Rect{{100, barLine - titleHeight / 2}, {titleWidth, titleHeight}});
    confirm->setFrame(Rect{{width - 25 - 36, barLine - 18}, {36, 36}});
    divider->setFrame(Rect{{0, topBar->frame().maxY()}, {width, 0.5}});

    // At width 390 deny gets at most 234 and accept at most 117. With the gap of 20 that makes
    // 371, so the pair still fits.
    const double denyWidth = fittedWidth(*denyNonEssential, 42, 0.6 * width);
    // The y left by the previous layout is kept for now; it drops out when both buttons are moved
    // to the container's origin below.
    denyNonEssential->setFrame(Rect{{0, denyNonEssential->frame().minY()}, {denyWidth, 42}});
    const double acceptWidth = fittedWidth(*acceptAll, 42, 0.3 * width);
    acceptAll->setFrame(
        Rect{{denyNonEssential->frame().maxX() + 20, denyNonEssential->frame().midY() - 21},
             {acceptWidth, 42}});
    // The container encloses both buttons, which move so that the area starts at its origin.
    const Rect deny = denyNonEssential->frame();
    const Rect accept = acceptAll->frame();
    const double left = std::min(deny.minX(), accept.minX());
    const double top = std::min(deny.minY(), accept.minY());
    const Rect enclosed{
        {left, top},
        {std::max(deny.maxX(), accept.maxX()) - left, std::max(deny.maxY(), accept.maxY()) - top}};
    // Subview frames are relative to their container, so its origin is subtracted. Widths of 120
    // and 80 end at x 0 and 140 in a container 220 wide and 42 high.
    for (const auto& button : {denyNonEssential, acceptAll}) {
        Rect frame = button->frame();
        frame.origin.x -= enclosed.origin.x;
        frame.origin.y -= enclosed.origin.y;
        button->setFrame(frame);
    }
    // 25 above the bottom safe-area inset, clear of the home indicator.
    buttonsContainer->setFrame(
        Rect{{(width - enclosed.size.width) / 2,
              bounds().size.height - safeAreaInsets().bottom - 25 - enclosed.size.height},
             enclosed.size});
    // With a height of 844, a safe top of 47 and a bottom inset of 34, the container starts at
    // 743, so the table runs from 97.5 to 733.
    const double tableTop = divider->frame().maxY();
    settingsTable->setFrame(
        Rect{{20, tableTop}, {width - 40, buttonsContainer->frame().minY() - 10 - tableTop}});
}

// The reducer must learn the controller before any button can act, so this is sent as soon as the
// view is loaded.
void SettingsViewController::loadView() {
    FrittleViewController::loadView();
    viewStore().send(OnLoadView{sharedAs<sys::ui::ViewController>()});
}

// The view can also disappear without being dismissed, and that is not reported. A dismissal is
// reported whatever its cause; the reducer tells a swipe from a button.
void SettingsViewController::viewDidDisappear(bool animated) {
    if (isBeingDismissed()) {
        viewStore().send(OnViewDidDisappear{});
    }
    FrittleViewController::viewDidDisappear(animated);
}

} // namespace torvlegal
