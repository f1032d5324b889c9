#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentListRowView.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsMenuItems.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/SegmentsListView.hpp"
#include "libs/backend/tests/ScriptedKestrin.hpp"
#include "libs/backend/tests/SecretMenuTestSupport.hpp"
#include "libs/staff_menu/Implementation/Screens/SecretMenuView.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/NavigationItem.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/declarative/HostingController.hpp"
#include "system/ui/declarative/SymbolImageView.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/Typing.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <cstdlib>
#include <future>
#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using namespace sys::ui::testing;
namespace ui = sys::ui::declarative;

const Experiment checkout("checkout", "", {{"control", 0.5}, {"variant", 0.5}}, "running", true);
const Experiment banner("banner", "", {{"off", 0.333}, {"on", 1}});
const Experiment onboarding("onboarding", "", {{"A", 1}});
const Experiment search("search", "", {{"old", 0.5}, {"new", 0.5}}, std::nullopt, false);

// The experiments screen inside a menu screen pushed onto a navigation stack, over the backend
// client's mock. `holdExclusion` keeps the exclusion request waiting until it is released.
struct ScreenFixture : StaffToolsFixture {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<std::shared_future<void>> exclusionGate;
    std::shared_ptr<ExperimentsViewModel> model;
    // Every client the screens made (shared with the menu's tools, which may outlive this).
    std::shared_ptr<std::vector<std::shared_ptr<ExperimentsClient>>> clients =
        std::make_shared<std::vector<std::shared_ptr<ExperimentsClient>>>();
    std::shared_ptr<sys::ui::Window> window;
    std::shared_ptr<sys::ui::NavigationController> navigation;
    std::shared_ptr<ui::HostingController> screen;

    ScreenFixture() {
        script->catalogue = {checkout, banner, onboarding, search};
        stateManager->toggleSecretMenuFavourite("search");
        sys::ui::Application::shared().removeAllWindows();
    }
    // A pick hands its dictionary to the client on the client's executor and then resumes on
    // this fixture's loop; a client runs its jobs in order, so once a later one is back here,
    // no hand-over is left to come back to a loop that is gone.
    ~ScreenFixture() {
        sys::ui::Application::shared().removeAllWindows();
        for (const auto& client : *clients) {
            run(client->hasChanges());
        }
    }

    void show() {
        auto kestrin = scriptedKestrin(script, {{"checkout", 1}, {"onboarding", 0}});
        kestrin._request = [request = kestrin._request, gate = exclusionGate](HTTPRequest call) {
            if (gate && call.path == "/v2/secret/exclude-from-segmentation") {
                gate->wait(); // on the client's executor, never the main thread
            }
            return request(std::move(call));
        };
        clients->push_back(
            ExperimentsClient::make(kestrin, stateManager, "/v2/secret/experiments"));
        model = ExperimentsViewModel::make(clients->back(), lurkwell());
        window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
        navigation =
            sys::ui::make<sys::ui::NavigationController>(sys::ui::make<sys::ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        screen = sys::ui::make<ui::HostingController>(
            [value = experimentsScreen(model)] { return ui::ViewValue::list({value}); });
        navigation->pushViewController(screen, false);
        loop.runUntil([&] { return !model->isLoading(); });
        pump();
    }

    // The staff menu with the experiments items; answers its root screen.
    std::shared_ptr<sys::ui::ViewController> showMenu() {
        ExperimentsTools tools =
            *ExperimentsTools::make(scriptedKestrin(script, {{"checkout", 1}, {"onboarding", 0}}),
                                    stateManager, lurkwell());
        tools.makeClient = [make = tools.makeClient, clients = clients](const std::string& path) {
            return clients->emplace_back(make(path));
        };
        const secretmenu::SecretMenuView menu{
            [] {},
            std::nullopt,
            {},
            {experimentsMenuItem(std::make_shared<const ExperimentsTools>(std::move(tools)))},
            "Staff",
            std::make_shared<secretmenu::ForceViewUpdater>(),
            [] {}};
        window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
        navigation = menu.makeNavigation({});
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return navigation->topViewController();
    }
    // Opens "🧪 Experiments" from the root screen; `screen` is then the menu screen. The menu
    // row is a link labelled with the item's title.
    void openExperiments() {
        const std::string title = "🧪 Experiments";
        loop.runUntil([&] {
            pump();
            return findViewWithText(window, title) != nullptr;
        });
        auto link = findViewWithText(window, title);
        while (link && !std::dynamic_pointer_cast<sys::ui::Button>(link)) {
            link = link->superview();
        }
        tap(*link);
        loop.runUntil([&] {
            pump();
            return findView(top(), "experiments.search") != nullptr;
        });
        screen = std::dynamic_pointer_cast<ui::HostingController>(navigation->topViewController());
    }
    // The staff menu opened at "🧪 Experiments", once its experiments are listed; answers the
    // root.
    std::shared_ptr<sys::ui::ViewController> showInMenu() {
        const auto root = showMenu();
        openExperiments();
        loop.runUntil([&] {
            pump();
            return findView(top(), "experiment.checkout") != nullptr;
        });
        return root;
    }
    std::shared_ptr<sys::ui::View> top() const { return navigation->topViewController()->view(); }
    // The experiments the screen lists, in order.
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        collect(*screen->view(), names);
        return names;
    }
    static void collect(const sys::ui::View& view, std::vector<std::string>& names) {
        const std::string& id = view.accessibilityIdentifier();
        if (id.starts_with("experiment.")) {
            names.push_back(id.substr(std::string("experiment.").size()));
        }
        for (const auto& subview : view.subviews()) {
            collect(*subview, names);
        }
    }
    // The line of the row that starts with `prefix`, e.g. "Current Segment: ".
    std::string rowLine(const std::string& name, const std::string& prefix) const {
        const auto row = findView(screen->view(), "experiment." + name)->superview();
        std::string found;
        std::function<void(const sys::ui::View&)> visit = [&](const sys::ui::View& view) {
            if (const auto text = shownText(view); text && text->starts_with(prefix)) {
                found = *text;
            }
            for (const auto& subview : view.subviews()) {
                visit(*subview);
            }
        };
        visit(*row);
        return found;
    }
    void openSegments(const std::string& name) {
        ASSERT_TRUE(tap(*findView(screen->view(), "experiment." + name))) << viewTree(*window);
        pump();
        ASSERT_NE(navigation->topViewController(), screen);
    }
    void pressBarButton(const std::shared_ptr<sys::ui::BarButtonItem>& item) {
        ASSERT_NE(item, nullptr);
        item->press();
    }
    std::string shownAlertTitle() const {
        const auto alert = presentedAlert(*window);
        return alert ? alert->alertTitle().value_or("") : "";
    }
};

TEST(ExperimentsScreen, ListsFavouritesFirstThenByNameNarrowedBySearchAndSwitch) {
    ScreenFixture fixture;
    fixture.show();
    EXPECT_EQ(fixture.listed(),
              (std::vector<std::string>{"search", "banner", "checkout", "onboarding"}));
    EXPECT_EQ(fixture.rowLine("checkout", "Current Segment: "), "Current Segment: 1 - variant");
    EXPECT_EQ(fixture.rowLine("checkout", "State: "), "State: running");
    EXPECT_EQ(fixture.rowLine("checkout", "Compatible: "), "Compatible: ✅");
    EXPECT_EQ(fixture.rowLine("search", "Compatible: "), "Compatible: ❌");
    EXPECT_EQ(fixture.rowLine("banner", "Current Segment: "), "Current Segment: not segmented");
    EXPECT_EQ(fixture.rowLine("banner", "State: "), "") << "no state, no line";

    // The menu screen showing it takes its title and its "Back".
    const auto item = fixture.screen->navigationItem();
    EXPECT_EQ(item->title(), "All Experiments");
    EXPECT_TRUE(item->hidesBackButton());
    ASSERT_NE(item->leftBarButtonItem(), nullptr);
    EXPECT_EQ(item->leftBarButtonItem()->title(), "Back");

    // The search field as the keyboard meets it.
    const auto field = find<sys::ui::TextField>(fixture.top(), "experiments.search");
    EXPECT_EQ(field->borderStyle(), sys::ui::TextBorderStyle::roundedRect);
    EXPECT_EQ(field->autocapitalizationType(), sys::ui::TextAutocapitalizationType::none);
    EXPECT_EQ(field->autocorrectionType(), sys::ui::TextAutocorrectionType::no);

    ASSERT_TRUE(typeText(*find<sys::ui::TextField>(fixture.top(), "experiments.search"), "c"));
    pump();
    EXPECT_EQ(fixture.listed(), (std::vector<std::string>{"search", "checkout"}));
    ASSERT_TRUE(typeText(*find<sys::ui::TextField>(fixture.top(), "experiments.search"), "h"));
    pump();
    EXPECT_EQ(fixture.listed(), (std::vector<std::string>{"search", "checkout"}));

    find<sys::ui::TextField>(fixture.top(), "experiments.search")->setText("");
    fixture.model->setSearchText("");
    pump();
    ASSERT_TRUE(tap(*findView(fixture.top(), "experiments.activeOnly")));
    pump();
    EXPECT_EQ(fixture.listed(), (std::vector<std::string>{"checkout", "onboarding"}));

    // The star moves an experiment among the favourites and keeps it in the backend state.
    ASSERT_TRUE(tap(*findView(fixture.top(), "favourite.onboarding")));
    pump();
    EXPECT_EQ(fixture.listed(), (std::vector<std::string>{"onboarding", "checkout"}));
    // The star's symbol, by its name.
    const auto star = [&](std::string_view name) {
        return std::dynamic_pointer_cast<ui::SymbolImageView>(
            findView(findView(fixture.top(), "favourite.onboarding"), name));
    };
    ASSERT_NE(star("star.fill"), nullptr);
    EXPECT_EQ(star("star.fill")->color(), sys::ui::Color::sRGB(1, 0.8, 0, 1)) << "yellow";
    EXPECT_TRUE(
        fixture.stateManager->state().secretMenuFavouriteExperiments.contains("onboarding"));
    ASSERT_TRUE(tap(*findView(fixture.top(), "favourite.onboarding")));
    pump();
    EXPECT_EQ(fixture.listed(), (std::vector<std::string>{"checkout", "onboarding"}));
    EXPECT_NE(star("star"), nullptr);
    EXPECT_EQ(star("star.fill"), nullptr);
}

TEST(ExperimentsScreen, ARowNamesThePositionOfItsSegmentAndTheListItsWeights) {
    const struct {
        Experiment::Segment selection;
        std::string label;
    } cases[] = {
        {{"on", 1}, "1 - on"},
        {Experiment::Segment::notSegmented, "not segmented"},
        {{"on", 0.5}, "not segmented"}, // the name alone is not the segment
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExperimentListRowView::currentSegmentLabel(banner, c.selection), c.label);
    }
    EXPECT_EQ(SegmentsListView::weightText(0.333), "0.33");
    EXPECT_EQ(SegmentsListView::weightText(1), "1.00");
}

TEST(ExperimentsScreen, APickAndDoneExcludeThenForceAndOfferTheCrash) {
    ScreenFixture fixture;
    fixture.show();
    fixture.openSegments("banner");
    const auto segments = fixture.navigation->topViewController();
    EXPECT_EQ(segments->title(), "banner");
    EXPECT_NE(findViewWithText(segments->view(), "Press \"Done\" to apply changes and crash, press "
                                                 "\"Back\" to edit other settings first"),
              nullptr);
    EXPECT_NE(findViewWithText(segments->view(), "0.33"), nullptr);
    EXPECT_NE(findViewWithText(segments->view(), "1.00"), nullptr);
    EXPECT_NE(findView(findView(segments->view(), "segment.notSegmented"), "checkmark"), nullptr);

    ASSERT_TRUE(tap(*findView(segments->view(), "segment.on")));
    pump();
    EXPECT_NE(findView(findView(segments->view(), "segment.on"), "checkmark"), nullptr);
    EXPECT_EQ(findView(findView(segments->view(), "segment.notSegmented"), "checkmark"), nullptr);
    EXPECT_EQ(fixture.rowLine("banner", "Current Segment: "), "Current Segment: 1 - on");

    fixture.pressBarButton(segments->navigationItem()->rightBarButtonItem());
    fixture.loop.runUntil([&] { return fixture.script->callNames().size() == 3; });
    pump();
    EXPECT_EQ(fixture.script->callNames(),
              (std::vector<std::string>{"get /v2/secret/experiments",
                                        "put /v2/secret/exclude-from-segmentation",
                                        "put /v2/secret/experiments"}));
    EXPECT_EQ(fixture.script->lastCall().body,
              (tamblin::JSONValue::Object{{"banner", tamblin::JSONValue::int_(1)},
                                          {"checkout", tamblin::JSONValue::int_(1)},
                                          {"onboarding", tamblin::JSONValue::int_(0)}}));
    fixture.loop.runUntil([&] { return !fixture.shownAlertTitle().empty(); });
    EXPECT_EQ(fixture.shownAlertTitle(), "Successfully updated the experiments");
    const auto alert = presentedAlert(*fixture.window);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Crash 💥");
}

TEST(ExperimentsScreen, APickOfAnotherWeightChecksNoSegmentRow) {
    ScreenFixture fixture;
    fixture.show();
    fixture.model->setSegment(Experiment::Segment("on", 0.5), banner); // "on" weighs 1
    pump();
    EXPECT_EQ(fixture.rowLine("banner", "Current Segment: "), "Current Segment: not segmented");
    fixture.openSegments("banner");
    const auto segments = fixture.navigation->topViewController()->view();
    for (const std::string row : {"segment.off", "segment.on", "segment.notSegmented"}) {
        ASSERT_NE(findView(segments, row), nullptr) << row;
        EXPECT_EQ(findView(findView(segments, row), "checkmark"), nullptr) << row;
    }
}

TEST(ExperimentsScreen, DoneWithoutAPickSendsNothingAndSaysSo) {
    ScreenFixture fixture;
    fixture.show();
    fixture.openSegments("checkout");
    fixture.pressBarButton(
        fixture.navigation->topViewController()->navigationItem()->rightBarButtonItem());
    fixture.loop.runUntil([&] { return !fixture.shownAlertTitle().empty(); });
    EXPECT_EQ(fixture.shownAlertTitle(), "Nothing changed");
    const auto alert = presentedAlert(*fixture.window);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK") << "no crash button";
    EXPECT_EQ(fixture.script->callNames(), std::vector<std::string>{"get /v2/secret/experiments"});
    ASSERT_TRUE(chooseAlertAction(*fixture.window, "OK"));
    pump();
    EXPECT_FALSE(fixture.model->alert().has_value());
}

TEST(ExperimentsScreen, FailuresShowTheirAlertsWithTheErrorText) {
    const struct {
        std::string failing;
        std::string title;
        std::vector<std::string> calls;
    } cases[] = {
        {"get /v2/secret/experiments",
         "Failed to fetch experiments",
         {"get /v2/secret/experiments"}},
        {"put /v2/secret/exclude-from-segmentation",
         "Failed to force segment on experiments",
         {"get /v2/secret/experiments", "put /v2/secret/exclude-from-segmentation"}},
        {"put /v2/secret/experiments",
         "Failed to force segment on experiments",
         {"get /v2/secret/experiments", "put /v2/secret/exclude-from-segmentation",
          "put /v2/secret/experiments"}},
    };
    for (const auto& c : cases) {
        ScreenFixture fixture;
        fixture.script->failing = {c.failing};
        fixture.show();
        if (!c.failing.starts_with("get")) {
            fixture.model->setSegment(Experiment::Segment("on", 1), banner);
            fixture.openSegments("banner");
            fixture.pressBarButton(
                fixture.navigation->topViewController()->navigationItem()->rightBarButtonItem());
        }
        fixture.loop.runUntil([&] { return !fixture.shownAlertTitle().empty(); });
        EXPECT_EQ(fixture.shownAlertTitle(), c.title) << c.failing;
        const auto alert = presentedAlert(*fixture.window);
        EXPECT_EQ(alert->message(), serverError().errorDescription()) << c.failing;
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0]->style(), sys::ui::AlertActionStyle::cancel);
        EXPECT_EQ(fixture.script->callNames(), c.calls) << c.failing;
        EXPECT_FALSE(fixture.model->isLoading());
    }
}

TEST(ExperimentsScreen, BackClosesWithoutPicksAndAppliesOnceWithThem) {
    ScreenFixture fixture;
    fixture.show();
    const auto back = fixture.screen->navigationItem()->leftBarButtonItem();
    fixture.pressBarButton(back);
    fixture.loop.runUntil(
        [&] { return fixture.navigation->topViewController() != fixture.screen; });
    EXPECT_EQ(fixture.script->callNames().size(), 1u) << "nothing sent";

    ScreenFixture picked;
    std::promise<void> release;
    picked.exclusionGate = std::make_shared<std::shared_future<void>>(release.get_future().share());
    picked.show();
    picked.model->setSegment(Experiment::Segment("on", 1), banner);
    pump();
    const auto pickedBack = picked.screen->navigationItem()->leftBarButtonItem();
    picked.pressBarButton(pickedBack);
    picked.pressBarButton(pickedBack); // while the first sequence runs
    const std::size_t builds = picked.screen->updateCount();
    picked.loop.runUntil(
        [&] { return picked.model->isLoading() && picked.screen->updateCount() > builds; });

    // Disabled while applying: the rows do not open, the search field takes no text and the
    // switch does not flip.
    EXPECT_FALSE(tap(*findView(picked.top(), "experiment.banner")));
    EXPECT_EQ(picked.navigation->topViewController(), picked.screen);
    EXPECT_FALSE(typeText(*find<sys::ui::TextField>(picked.top(), "experiments.search"), "x"));
    EXPECT_EQ(picked.model->searchText(), "");
    EXPECT_FALSE(tap(*findView(picked.top(), "experiments.activeOnly")));
    EXPECT_FALSE(picked.model->showSegmentedOnly());

    release.set_value();
    picked.loop.runUntil([&] { return !picked.shownAlertTitle().empty(); });
    EXPECT_EQ(picked.shownAlertTitle(), "Successfully updated the experiments");
    EXPECT_EQ(picked.navigation->topViewController(), picked.screen) << "the screen stays";
    EXPECT_EQ(picked.script->callNames(),
              (std::vector<std::string>{"get /v2/secret/experiments",
                                        "put /v2/secret/exclude-from-segmentation",
                                        "put /v2/secret/experiments"}))
        << "the second tap was ignored";
}

TEST(ExperimentsScreen, TheExperimentsMenuScreenShowsItAndItsBackClosesThatScreen) {
    ScreenFixture fixture;
    const auto root = fixture.showInMenu();
    const auto screen = fixture.navigation->topViewController();
    ASSERT_NE(screen, root);
    EXPECT_NE(findViewWithText(screen->view(), "Apply changes"), nullptr);
    EXPECT_EQ(screen->navigationItem()->title(), "All Experiments");
    EXPECT_TRUE(screen->navigationItem()->hidesBackButton());

    fixture.pressBarButton(screen->navigationItem()->leftBarButtonItem());
    fixture.loop.runUntil([&] { return fixture.navigation->topViewController() == root; });
    EXPECT_EQ(fixture.script->callNames(), std::vector<std::string>{"get /v2/secret/experiments"});
}

TEST(ExperimentsScreen, OpenedAgainAfterAFailedLoadItLoadsAgain) {
    sys::ui::PangoTextEngine::install(); // laid out with the text engine that draws its picture
    ScreenFixture fixture;
    fixture.script->failing = {"get /v2/secret/experiments"};
    const auto root = fixture.showMenu();
    fixture.window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
    fixture.openExperiments();
    fixture.loop.runUntil([&] {
        pump();
        return !fixture.shownAlertTitle().empty();
    });
    EXPECT_EQ(fixture.shownAlertTitle(), "Failed to fetch experiments");
    const auto faults =
        sys::ui::testing::takePicture(*fixture.window, "experiments-failed-alert.png");
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    ASSERT_TRUE(chooseAlertAction(*fixture.window, "Cancel"));
    pump();
    EXPECT_EQ(fixture.script->callNames().size(), 1u) << "closing the alert does not reload";

    fixture.pressBarButton(fixture.screen->navigationItem()->leftBarButtonItem());
    fixture.loop.runUntil([&] { return fixture.navigation->topViewController() == root; });
    fixture.script->failing.clear();
    fixture.openExperiments();
    fixture.loop.runUntil([&] {
        pump();
        return findView(fixture.top(), "experiment.checkout") != nullptr;
    });
    EXPECT_EQ(
        fixture.script->callNames(),
        (std::vector<std::string>{"get /v2/secret/experiments", "get /v2/secret/experiments"}));
    sys::ui::TextMeasurer::setCurrent(nullptr);
}

TEST(ExperimentsScreen, RendersToAScreenshot) {
    sys::ui::PangoTextEngine::install(); // laid out with the text engine that draws it
    ScreenFixture fixture;
    fixture.showInMenu();
    fixture.openSegments("banner");
    ASSERT_TRUE(tap(*findView(fixture.top(), "segment.on")));
    fixture.navigation->popViewController(false);
    pump();
    // Drawn at the phone's scale, into VELMORA_SCREENSHOT_DIR as experiments-screen.png when
    // that names a folder.
    const auto faults = sys::ui::testing::takePicture(*fixture.window, "experiments-screen.png");
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    sys::ui::TextMeasurer::setCurrent(nullptr);
}

} // namespace
} // namespace kestrin
