/*
 * Gets a scripted run from launch to the main screen by tapping the accept and continue buttons a
 * person would. Each pass waits until the main screen or an untapped button shows, lets the screen
 * settle, looks again and taps. The button tapped last is remembered between passes, so a screen
 * still on its way out is not tapped twice. The walk ends when the main screen is up and no such
 * button is left, and returns what was accepted on the way.
 */
#include "Velmora/App/Driving/FirstLaunch.hpp"

#include "Velmora/App/Driving/Controllers.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Onboarding/OnboardingBaseViewController.hpp"
#include "libs/legal/Implementation/BannerUIViewController.hpp"
#include "libs/legal/Implementation/LegalAcceptanceVC.hpp"
#include "libs/legal/Implementation/StandardBannerUIView.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

namespace velmora::driving {

namespace {

// Says which screen a button belongs to, so that the walk can record the right thing after the
// tap.
enum class Step { legal, consent, onboarding };

// The legal screen, the banner and a handful of onboarding steps take far fewer; a screen that
// comes back after each tap (a permission the system refuses) would take them all.
constexpr int maximumTaps = 12;

struct NextTap {
    Step step;
    std::shared_ptr<sys::ui::View> button;
};

// The controller alone is not enough: the main screen counts as reached once its tab bar exists
// too.
bool onMainScreen() {
    auto main = activeMainViewController();
    return main && main->tabBar;
}

// The button of the first-launch screen showing now, if it is not the one tapped last.
std::optional<NextTap> nextTap(const std::shared_ptr<sys::ui::Window>& window,
                               const std::shared_ptr<sys::ui::View>& tapped) {
    const auto root = window->rootViewController();
    // A button counts when it exists, is in a window and is not the one tapped last. The
    // comparison is by object, so a screen that reused the same button for its next step would not
    // be noticed.
    const auto fresh = [&](const std::shared_ptr<sys::ui::View>& button) {
        return button && button != tapped && button->window();
    };
    // The legal screen is tried before the consent banner, and the banner before the onboarding.
    // When the button of one is missing or was just tapped, the search goes on to the next.
    if (auto legal = findController<torvlegal::LegalAcceptanceVC>(root)) {
        if (legal->legalView() && fresh(legal->legalView()->acceptButton)) {
            return NextTap{Step::legal, legal->legalView()->acceptButton};
        }
    }
    if (auto banner = findController<torvlegal::BannerUIViewController>(root)) {
        auto view = std::dynamic_pointer_cast<torvlegal::StandardBannerUIView>(banner->view());
        if (view && fresh(view->acceptAll)) {
            return NextTap{Step::consent, view->acceptAll};
        }
    }
    auto button =
        sys::ui::testing::findView(window, velmora::OnboardingBaseViewController::buttonIdentifier);
    if (fresh(button)) {
        return NextTap{Step::onboarding, button};
    }
    return std::nullopt;
}

} // namespace

// The limit applies to each wait, not to the whole walk: with 10 seconds and three waits, up to 30
// seconds can pass before counting the settling. Failures throw a DriveError with the window's
// view tree, to show where the launch stood.
FirstLaunchWalk passFirstLaunch(const std::shared_ptr<sys::ui::Window>& window, const Pace& pace,
                                std::chrono::seconds limit) {
    FirstLaunchWalk walk;
    std::shared_ptr<sys::ui::View> tapped;
    // Counts passes of the loop, including one that ends without a tap, so the walk cannot go
    // round forever.
    for (int taps = 0;; ++taps) {
        if (taps > maximumTaps) {
            throw DriveError("the first launch's screens keep coming back:\n" +
                             sys::ui::testing::viewTree(*window));
        }
        std::optional<NextTap> next;
        const bool moved = pace.waitFor(
            [&] {
                // Stored outside the condition, so an empty value after a successful wait means
                // that the main screen was reached.
                next = onMainScreen() ? std::nullopt : nextTap(window, tapped);
                return onMainScreen() || next.has_value();
            },
            limit);
        if (!moved) {
            throw DriveError("the launch stopped before the main screen:\n" +
                             sys::ui::testing::viewTree(*window));
        }
        pace.settle();
        if (!next) {
            // a permission step may still come over the main screen
            next = nextTap(window, tapped);
            if (!next) {
                return walk;
            }
        }
        // the screen may have moved on while its animations ran
        next = onMainScreen() ? std::nullopt : nextTap(window, tapped);
        if (!next) {
            continue;
        }
        if (!sys::ui::testing::tap(*next->button)) {
            throw DriveError("a first-launch button cannot be tapped:\n" +
                             sys::ui::testing::viewTree(*window));
        }
        // Remembered after the tap has succeeded. The shared pointer also keeps the old button
        // alive, so a new button cannot appear at the same address and be taken for it.
        tapped = next->button;
        switch (next->step) {
        case Step::legal:
            walk.acceptedLegal = true;
            break;
        case Step::consent:
            walk.acceptedConsent = true;
            break;
        case Step::onboarding:
            // Counts taps: three onboarding screens passed with one tap each give 3.
            ++walk.onboardingSteps;
            break;
        }
    }
}

} // namespace velmora::driving
