/*
 * Chooses what the quiz tab shows, depending on whether the hub can be constructed. When a
 * database error prevents that, a message screen takes its place and keeps the environment
 * factory. It tries again each time it is about to appear inside a navigation controller, and on
 * success swaps itself for the hub.
 */
#include "Velmora/Quiz/QuizInfo/QuizTabScreen.hpp"

#include "Velmora/Quiz/QuizInfo/QuizTabChrome.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/objectdb/DatabaseError.hpp"
#include "system/ui/NavigationController.hpp"

#include <algorithm>
#include <iostream>

namespace velmora {
namespace {

constexpr double messageMargin = 32;

// The hub, or nothing (the reason is logged) while the database cannot be opened.
std::shared_ptr<QuizInfoViewController>
hubOrNothing(const QuizUnavailableViewController::MakeEnvironment& makeEnvironment) {
    // The factory runs inside the try too, so a database error thrown while making the environment
    // is handled like one from the hub's constructor. Other exceptions pass through to the caller.
    try {
        return sys::ui::make<QuizInfoViewController>(makeEnvironment());
    } catch (const sys::objectdb::DatabaseError& error) {
        std::cerr << "Quizzes: " << error.what() << '\n';
        return nullptr;
    }
}

} // namespace

// Stores the factory rather than a finished environment, so each retry starts from a newly made
// one.
QuizUnavailableViewController::QuizUnavailableViewController(MakeEnvironment makeEnvironment,
                                                             std::function<void()> openMenu)
    : makeEnvironment_(std::move(makeEnvironment))
    , openMenu_(std::move(openMenu)) {}

void QuizUnavailableViewController::loadView() {
    auto background = quizTabBackground();
    messageLabel = sys::ui::make<sys::ui::Label>();
    messageLabel->setFont(sys::ui::Font::systemFont(20, sys::ui::FontWeight::semibold));
    messageLabel->setTextColor(sys::ui::Color::white());
    messageLabel->setTextAlignment(sys::ui::TextAlignment::center);
    messageLabel->setNumberOfLines(0);
    background->addSubview(messageLabel);
    setView(background);
}

void QuizUnavailableViewController::viewDidLoad() {
    setTitle(sys::Bundle::main().localizedString("quizzes.title"));
    messageLabel->setText(sys::Bundle::main().localizedString("quizzes.unavailable"));
    showQuizTabBar(*this);
}

void QuizUnavailableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Checked before building the hub, since without a navigation controller there would be
    // nowhere to put it.
    const auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    if (auto hub = hubOrNothing(makeEnvironment_)) {
        // Replaces the whole stack, without animation, so there is no way back to the message
        // screen.
        navigation->setViewControllers({hub}, false);
    }
}

void QuizUnavailableViewController::viewWillLayoutSubviews() {
    const auto bounds = view()->bounds();
    const double width = std::max(0.0, bounds.size.width - 2 * messageMargin);
    const auto size = messageLabel->sizeThatFits({width, bounds.size.height});
    // Centres the message vertically by its measured height: in a view 600 high, a text 48 high
    // starts at (600 - 48) / 2 = 276.
    messageLabel->setFrame(
        {{messageMargin, (bounds.size.height - size.height) / 2}, {width, size.height}});
}

bool QuizUnavailableViewController::perform(std::string_view selector, sys::ui::Object* sender) {
    if (selector == "openMenu") {
        if (openMenu_) {
            openMenu_();
        }
        // The selector counts as handled even when no menu callback was given, so it does not
        // reach the base class.
        return true;
    }
    return ViewController::perform(selector, sender);
}

std::shared_ptr<sys::ui::ViewController>
makeQuizTabScreen(QuizUnavailableViewController::MakeEnvironment makeEnvironment,
                  std::function<void()> openMenu) {
    if (auto hub = hubOrNothing(makeEnvironment)) {
        return hub;
    }
    // The first attempt only borrowed the factory by reference, so it is still intact to be moved
    // into the message screen for later retries.
    return sys::ui::make<QuizUnavailableViewController>(std::move(makeEnvironment),
                                                        std::move(openMenu));
}

} // namespace velmora
