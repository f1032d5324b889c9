/*
 * Decides whether the promotion may appear, builds its link and puts its screen or the browser on
 * top of whatever is showing. The gates read the locale, a user-defaults flag and the first
 * statistics record. open() and presentScreen() do not consult those gates, so a caller that wants
 * them has to ask first. Both need a main screen and do nothing without one. The text keys are
 * shared state, read by the promotion's views while they build themselves.
 */
#include "Velmora/Quiz/QuizInfo/Calmira.hpp"

#include "Velmora/Configuration/MarlowModel.hpp"
#include "Velmora/Main/ContainerViewController.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Quiz/QuizInfo/CalmiraViewController.hpp"
#include "Velmora/Quiz/QuizInfo/QuizScore.hpp"
#include "Velmora/Quiz/QuizLayout.hpp"
#include "Velmora/Quiz/QuizStatistic.hpp"
#include "Velmora/Shared/StoredFlag.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/foundation/URLComponents.hpp"
#include "system/mail/SafariViewController.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/Window.hpp"

#include <mutex>

namespace velmora {

namespace {

/// The promoted product's attribution-tracker link; the source adds its campaign.
constexpr const char* attributionLink = "https://calmira.app.link/velmora";

/// The key window's root screen followed through its presentations to the last one.
std::shared_ptr<sys::ui::ViewController> topPresentedViewController() {
    // A screen that is already presenting cannot present a second one, hence the walk to the end
    // of the chain. The result is null without a key window or root screen, and both callers check
    // for that.
    const auto window = sys::ui::Application::shared().keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) {
        top = top->presentedViewController();
    }
    return top;
}

} // namespace

// All or nothing: a configuration with three of the four texts gives the four defaults, so
// configured and default keys are never mixed.
CalmiraMarlow CalmiraMarlow::fromConfiguration(std::string_view configuration) {
    const auto document = MarlowModel::parseJSON(configuration);
    const auto found = document.find("Calmira");
    if (found == document.end() || !found->is_object()) {
        return {};
    }
    // A member of another JSON type, such as a number or null, counts as missing.
    const auto text = [&](const char* key) -> std::optional<std::string> {
        const auto member = found->find(key);
        return member != found->end() && member->is_string()
                   ? std::optional(member->get<std::string>())
                   : std::nullopt;
    };
    auto title = text("titleKey");
    auto description = text("descriptionKey");
    auto action = text("actionKey");
    auto banner = text("bannerKey");
    if (!title || !description || !action || !banner) {
        return {};
    }
    return {std::move(*title), std::move(*description), std::move(*action), std::move(*banner)};
}

// Returns a reference to the one shared object, so a change made through it is seen by each later
// reader; labels that are already filled keep their text.
CalmiraMarlow& CalmiraMarlow::current() {
    static CalmiraMarlow keys = fromConfiguration(MarlowModel::defaultConfiguration());
    return keys;
}

namespace Calmira {

std::string_view rawValue(Source source) {
    switch (source) {
    case Source::settings:
        return "Settings";
    case Source::quiz:
        return "Quizzes";
    case Source::deepLink:
        break;
    }
    return "Deeplink";
}

// Compares with rawValue() instead of repeating its strings, so the two directions cannot drift
// apart. The match is exact: "Quizzes" gives the quiz source, "quizzes" gives nothing.
std::optional<Source> sourceFromRawValue(std::string_view raw) {
    for (const auto source : {Source::settings, Source::quiz, Source::deepLink}) {
        if (rawValue(source) == raw) {
            return source;
        }
    }
    return std::nullopt;
}

// The campaigns do not follow the raw values: the quiz source sends "screen", while "quizzes"
// belongs to the deep link. The link constant has to parse as a URL, because the result is
// dereferenced at once.
sys::URL link(Source source) {
    const char* campaign = source == Source::settings ? "settings"
                           : source == Source::quiz   ? "screen"
                                                      : "quizzes";
    sys::URLComponents components(*sys::URL::fromString(attributionLink));
    components.setQueryItems(std::vector<sys::URLQueryItem>{{"campaign", campaign}});
    return *components.url();
}

// Code that stores the flag has to take its key from here; under another key, shouldShowInQuiz()
// would not find it.
std::string closedFlagKey() {
    return sys::Bundle::main().bundleIdentifier().value_or("") + ".calmiraQuizClosed";
}

bool isAvailableInRegion(const sys::Locale& locale) {
    const auto region = locale.regionCode();
    return region == "US" || region == "CA";
}

// Region and flag come first, so the database is read only when they leave the question open. A
// record without questions is turned away before an average is asked for. An average of 90 still
// shows the card, 91 does not.
bool shouldShowInQuiz(const sys::objectdb::Database& realm, const sys::UserDefaults& defaults,
                      const sys::Locale& locale) {
    if (!isAvailableInRegion(locale) || storedFlag(defaults, closedFlagKey())) {
        return false;
    }
    const auto statistic = realm.objects<QuizStatistic>().first();
    if (!statistic || statistic->get(QuizStatistic::finishedQuizsCount) < 1 ||
        statistic->get(QuizStatistic::questions) <= 0) {
        return false;
    }
    return averageScore(*statistic) < 91;
}

void open(Source source) {
    if (!currentMainViewController()) {
        return;
    }
    if (auto top = topPresentedViewController()) {
        top->present(sys::ui::make<sys::mail::SafariViewController>(link(source)), true);
    }
}

void presentScreen(Source source) {
    auto screen = sys::ui::make<CalmiraViewController>(source);
    std::shared_ptr<sys::ui::ViewController> presented = screen;
    if (isIPad()) {
        auto card = sys::ui::make<ContainerViewController>();
        // Called for its effect: the card's view has to be loaded before containerView is used
        // below.
        card->view();
        card->addChild(screen);
        auto content = screen->view();
        // Without this, constraints derived from the view's initial frame would compete with the
        // four edge constraints.
        content->setTranslatesAutoresizingMaskIntoConstraints(false);
        card->containerView->addSubview(content);
        sys::ui::LayoutConstraint::activate({
            content->leadingAnchor().constraint(card->containerView->leadingAnchor()),
            content->trailingAnchor().constraint(card->containerView->trailingAnchor()),
            content->topAnchor().constraint(card->containerView->topAnchor()),
            content->bottomAnchor().constraint(card->containerView->bottomAnchor()),
        });
        // Keeps the screen underneath visible around the card.
        card->setModalPresentationStyle(sys::ui::ModalPresentationStyle::overCurrentContext);
        card->setModalTransitionStyle(sys::ui::ModalTransitionStyle::crossDissolve);
        presented = card;
    }
    // Tested only after the screen is built; without an active main screen the new objects are
    // simply released.
    if (!activeMainViewController()) {
        return;
    }
    if (auto top = topPresentedViewController()) {
        top->present(presented, true);
    }
}

} // namespace Calmira

} // namespace velmora
