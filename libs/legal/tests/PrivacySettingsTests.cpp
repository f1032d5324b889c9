#include "libs/legal/Implementation/TrackingConsentUI/Settings/SettingsView.hpp"
#include "libs/legal/Interface/Localizable.hpp"
#include "libs/legal/tests/ConsentTestSupport.hpp"
#include "libs/legal/tests/LegalTestSupport.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/testing/Alerts.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <gtest/gtest.h>

namespace torvlegal {
namespace {

using sys::ui::Rect;
using sys::ui::Size;
using Consent = TrackingConsentInternalState::TrackerConsent;
using Tracker = TrackingConsentInternalState::Tracker;
using Strategy = SettingsTableViewContainerVM::UpdateStrategy;
using enum TrackerCategory;
using namespace SettingsViewActions;

const TrackingConsentStyle& style() {
    static const TrackingConsentStyle shared = TrackingConsentStyle::libraryDefault();
    return shared;
}

Tracker tracker(const char* id, TrackerCategory category, Consent consent = Consent::undefined,
                std::optional<sys::URL> policy = std::nullopt) {
    return {TrackerInfo(id, std::string("Tracker ") + id, category, "About it", "1 year",
                        std::move(policy)),
            {},
            consent};
}

// The fitted height of a label dressed by `labelStyle` with `text`, `width` wide.
double labelHeight(const UILabelStyle& labelStyle, const std::string& text, double width) {
    const auto label = sys::ui::make<sys::ui::Label>();
    labelStyle.style(*label, text);
    return label->sizeThatFits({width, 1e9}).height;
}

class PrivacySettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        sys::ui::Application::shared().removeAllWindows();
        // What the screens kept of a client finishes on the loop.
        loop.runUntilIdle();
    }
    sys::TestMainLoop loop;
};

TEST_F(PrivacySettingsTest, RowsMeasureTheirTexts) {
    const double width = 375;
    const double switchWidth = sys::ui::make<sys::ui::Switch>()->intrinsicContentSize().width;
    // Every text column ends 25 before the switch column, which leaves room for the chevron.
    const double chevronWidth = [] {
        const auto category = sys::ui::make<ExpandableCell>();
        category->setModel(ExpandableCellVM{style(), analytics, false, {}, false});
        return category->expandButton->intrinsicContentSize().width;
    }();
    const double textWidth = width - (chevronWidth + switchWidth + 52);
    const auto basic = sys::ui::make<BasicCell>();
    EXPECT_EQ(basic->sizeThatFits({width, 0}), (Size{0, 0}));
    basic->setModel(BasicCellVM{style()});
    EXPECT_EQ(basic->sizeThatFits({width, 0}).height,
              25 +
                  labelHeight(style().cellTitle, Localizable::PrivacySettings::Technical::title(),
                              textWidth) +
                  7 +
                  labelHeight(style().cellSubtitle,
                              Localizable::PrivacySettings::Technical::subtitle(), textWidth) +
                  8);
    EXPECT_TRUE(basic->toggle->isOn());
    EXPECT_FALSE(basic->toggle->isEnabled());

    const auto sub = sys::ui::make<ExpandedSubCell>();
    EXPECT_EQ(sub->sizeThatFits({width, 0}), (Size{0, 0}));
    const Tracker named = tracker("a.1", analytics);
    // A sub-row's name column ends 79 before its switch, which ends on the same column as the
    // others although the sub-row stands 5 in: 49 narrower than a text column of that width.
    const double nameLoss = 49;
    sub->setModel(ExpandedSubCellVM{style(), named.info, true});
    const double subHeight =
        25 + labelHeight(style().subcellTitle, named.info.title, textWidth - nameLoss) + 8;
    EXPECT_EQ(sub->sizeThatFits({width, 0}).height, subHeight);

    const auto category = sys::ui::make<ExpandableCell>();
    EXPECT_EQ(category->sizeThatFits({width, 0}), (Size{0, 0}));
    ExpandableCellVM model{style(),
                           analytics,
                           false,
                           {{style(), named.info, true}, {style(), named.info, false}},
                           false};
    category->setModel(model);
    const double collapsed = 25 + labelHeight(style().cellTitle, title(analytics), textWidth) + 7 +
                             labelHeight(style().cellSubtitle, subtitle(analytics), textWidth) + 8;
    EXPECT_DOUBLE_EQ(category->sizeThatFits({width, 0}).height, collapsed);
    for (const auto& subCell : category->subCells) {
        EXPECT_TRUE(subCell->isHidden());
        EXPECT_EQ(subCell->frame().height(), 0);
    }
    model.isExpanded = true;
    category->setModel(model);
    const double subRow =
        25 + labelHeight(style().subcellTitle, named.info.title, textWidth - 10 - nameLoss) + 8;
    EXPECT_DOUBLE_EQ(category->sizeThatFits({width, 0}).height, collapsed + 2 * subRow);
    EXPECT_EQ(category->subCells[0]->frame().minX(), 5);
    EXPECT_EQ(category->subCells[1]->frame().minY(), category->subCells[0]->frame().maxY());
}

TEST_F(PrivacySettingsTest, SubRowsAreReusedWhileTheTrackerCountStays) {
    const auto category = sys::ui::make<ExpandableCell>();
    const Tracker a = tracker("a.1", analytics);
    const Tracker b = tracker("a.2", analytics);
    ExpandableCellVM model{
        style(), analytics, false, {{style(), a.info, false}, {style(), b.info, false}}, false};
    category->setModel(model);
    const auto first = category->subCells;
    model.subCells[1].isOn = true;
    category->setModel(model);
    EXPECT_EQ(category->subCells, first);
    EXPECT_TRUE(category->subCells[1]->toggle->isOn());
    model.subCells.push_back({style(), tracker("a.3", analytics).info, false});
    category->setModel(model);
    ASSERT_EQ(category->subCells.size(), 3u);
    EXPECT_NE(category->subCells[0], first[0]);
    EXPECT_EQ(category->contentView()->subviews().size(), 4u + 3u);
}

std::vector<std::string> shape(const SettingsTableViewContainerVM& model) {
    std::vector<std::string> rows;
    for (const auto& cell : model.cells) {
        if (const auto* row = std::get_if<ExpandableCellVM>(&cell)) {
            std::string described = std::string(rawValue(row->category)) +
                                    (row->isOn ? " on" : " off") +
                                    (row->isExpanded ? " expanded" : "");
            for (const auto& sub : row->subCells) {
                described += " " + sub.trackerInfo.id + (sub.isOn ? "+" : "-");
            }
            rows.push_back(described);
        } else {
            rows.push_back(std::holds_alternative<DescriptionCellVM>(cell) ? "description"
                                                                           : "technical");
        }
    }
    return rows;
}

TEST_F(PrivacySettingsTest, TableShapes) {
    const auto vm = [](Trackers trackers, bool analyticsExpanded = false) {
        SettingsState state(std::move(trackers), std::nullopt,
                            TrackingConsentClient::StandardUI{style()});
        state.isAnalyticsExpanded = analyticsExpanded;
        return *SettingsVM::fromState(state);
    };
    EXPECT_EQ(shape(vm({}).settingsTableViewVM),
              (std::vector<std::string>{"description", "technical"}));
    EXPECT_EQ(shape(vm({tracker("p.1", profiling)}).settingsTableViewVM),
              (std::vector<std::string>{"description", "technical", "profiling off p.1-"}));
    const SettingsVM mixed = vm({tracker("p.1", profiling, Consent::accepted),
                                 tracker("a.1", analytics, Consent::denied),
                                 tracker("a.2", analytics, Consent::accepted),
                                 tracker("a.3", analytics, Consent::undefined)},
                                true);
    EXPECT_EQ(
        shape(mixed.settingsTableViewVM),
        (std::vector<std::string>{"description", "technical",
                                  "analytics on expanded a.1- a.2+ a.3-", "profiling on p.1+"}));
    EXPECT_TRUE(mixed.isAnalyticsSettingsEnabled);
    EXPECT_FALSE(vm({tracker("a.1", analytics, Consent::denied)}).isAnalyticsSettingsEnabled);
    EXPECT_EQ(mixed.settingsTableViewVM.reuseIdentifier({0, 2}), "ExpandableCell");
    EXPECT_FALSE(mixed.settingsTableViewVM.reuseIdentifier({0, 4}));
    EXPECT_FALSE(mixed.settingsTableViewVM.reuseIdentifier({0, -1}));
}

TEST_F(PrivacySettingsTest, UpdateStrategies) {
    const auto table = [](Trackers trackers, bool analyticsExpanded = false,
                          std::optional<sys::URL> url = std::nullopt) {
        return SettingsTableViewContainerVM(style(), url, trackersOf(analytics, trackers),
                                            analyticsExpanded, trackersOf(profiling, trackers),
                                            false);
    };
    const Trackers base{tracker("a.1", analytics), tracker("a.2", analytics),
                        tracker("p.1", profiling)};
    Trackers oneFlipped = base;
    oneFlipped[1].consent = Consent::accepted;
    Trackers twoRows = oneFlipped;
    twoRows[2].consent = Consent::accepted;
    struct Case {
        const char* name;
        std::optional<SettingsTableViewContainerVM> old;
        SettingsTableViewContainerVM now;
        Strategy expected;
    };
    const std::vector<Case> cases{
        {"first model", std::nullopt, table(base), Strategy::reloadAll},
        {"equal", table(base), table(base), Strategy::noChange},
        {"a tracker flipped", table(base), table(oneFlipped), Strategy::refreshVisibleCells},
        {"the description changed", table(base),
         table(base, false, sys::URL::fromString("https://example.com")),
         Strategy::refreshVisibleCells},
        {"expanded", table(base), table(base, true), Strategy::reloadAll},
        {"two rows changed", table(base), table(twoRows), Strategy::reloadAll},
        {"a row more", table({tracker("a.1", analytics)}), table(base), Strategy::reloadAll},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(item.now.updateStrategy(item.old), item.expected) << item.name;
    }
}

// A reducer over recording operations, and what it did.
struct ReducerFixture {
    explicit ReducerFixture(sys::TestMainLoop& loop)
        : loop(loop) {
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }

    std::optional<SettingsStore::Effect> reduce(SettingsState& state,
                                                const SettingsViewAction& action) {
        auto effect = reducer(state, action);
        if (effect) {
            testing::runOnLoop(loop, (*effect)());
        }
        loop.runUntilIdle();
        return effect;
    }

    sys::TestMainLoop& loop;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::map<std::string, bool>>> customs =
        std::make_shared<std::vector<std::map<std::string, bool>>>();
    std::shared_ptr<sys::ui::Window> window = sys::ui::make<sys::ui::Window>();
    std::shared_ptr<sys::ui::ViewController> screen = sys::ui::make<sys::ui::ViewController>();
    SettingsViewReducer reducer{SettingsViewEnvironment{
        [log = log, customs = customs](TrackingPreferences preferences) -> sys::Task<> {
            if (const auto* custom = std::get_if<TrackingPreferences::Custom>(&preferences.value)) {
                customs->push_back(custom->acceptanceById);
            }
            log->push_back("save");
            co_return;
        },
        [log = log](TrackingConsentClient::ViewControllerPointer) { log->push_back("dismiss"); },
        [log = log](const sys::URL& url) { log->push_back("open " + url.absoluteString()); },
        [log = log] {
            vesko::VeskoWitness witness = vesko::VeskoWitness::noop();
            witness._trackUserAction = [log](const std::string& name, const vesko::VeskoValueMap&) {
                log->push_back(name);
            };
            return witness;
        }(),
        lurkwell::Lurkwell::noop()}};
};

SettingsState settingsState(Trackers trackers) {
    return SettingsState(std::move(trackers), std::nullopt,
                         TrackingConsentClient::StandardUI{style()});
}

std::vector<std::string> consents(const SettingsState& state) {
    std::vector<std::string> described;
    for (const auto& each : state.trackers) {
        described.push_back(each.info.id + "=" + std::to_string(static_cast<int>(each.consent)));
    }
    return described;
}

TEST_F(PrivacySettingsTest, ReducerSwitchesChangeOnlyTheScreensCopy) {
    ReducerFixture fixture(loop);
    SettingsState state = settingsState({tracker("a.1", analytics), tracker("a.1", analytics),
                                         tracker("a.2", analytics), tracker("p.1", profiling)});
    EXPECT_FALSE(fixture.reduce(state, DidToggleCategory{analytics, true}));
    EXPECT_EQ(consents(state), (std::vector<std::string>{"a.1=2", "a.1=2", "a.2=2", "p.1=0"}));
    fixture.reduce(state, DidToggleTracker{state.trackers[0].info, false});
    EXPECT_EQ(consents(state), (std::vector<std::string>{"a.1=1", "a.1=1", "a.2=2", "p.1=0"}));
    fixture.reduce(state, DidTapExpandCategory{profiling});
    EXPECT_TRUE(state.isProfilingExpanded);
    EXPECT_FALSE(state.isAnalyticsExpanded);
    fixture.reduce(state, DidTapExpandCategory{profiling});
    EXPECT_FALSE(state.isProfilingExpanded);
    // Without a controller the buttons do nothing.
    fixture.reduce(state, DidTapConfirm{});
    EXPECT_FALSE(state.isDismissingExplicitly);
    EXPECT_TRUE(fixture.log->empty());
}

TEST_F(PrivacySettingsTest, ReducerButtons) {
    struct Case {
        const char* name;
        SettingsViewAction action;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases{
        {"cancel", DidTapCancel{}, {"privacy_settings_cancel", "dismiss"}},
        {"confirm", DidTapConfirm{}, {"privacy_settings_done", "save", "dismiss"}},
        {"accept all", DidTapAcceptAll{}, {"privacy_settings_accept_all", "save", "dismiss"}},
        {"deny", DidTapDenyNonEssential{}, {"privacy_settings_deny", "save", "dismiss"}},
    };
    for (const Case& item : cases) {
        ReducerFixture fixture(loop);
        SettingsState state = settingsState(
            {tracker("a.1", analytics, Consent::accepted), tracker("p.1", profiling)});
        fixture.reduce(state, OnLoadView{fixture.screen});
        // Once one button acted, the others and the disappearance do nothing.
        fixture.reduce(state, item.action);
        fixture.reduce(state, DidTapAcceptAll{});
        fixture.reduce(state, OnViewDidDisappear{});
        std::vector<std::string> expected{"privacy_settings_displayed"};
        expected.insert(expected.end(), item.log.begin(), item.log.end());
        EXPECT_EQ(*fixture.log, expected) << item.name;
        EXPECT_TRUE(state.isDismissingExplicitly);
    }
    ReducerFixture confirm(loop);
    SettingsState state =
        settingsState({tracker("a.1", analytics, Consent::accepted), tracker("p.1", profiling)});
    confirm.reduce(state, OnLoadView{confirm.screen});
    confirm.reduce(state, DidTapConfirm{});
    EXPECT_EQ(*confirm.customs,
              (std::vector<std::map<std::string, bool>>{{{"a.1", true}, {"p.1", false}}}));

    ReducerFixture swipe(loop);
    SettingsState swiped = settingsState({});
    swipe.reduce(swiped, OnViewDidDisappear{});
    EXPECT_EQ(*swipe.log, std::vector<std::string>{"privacy_settings_dismissed_swiping_down"});
}

TEST_F(PrivacySettingsTest, InfoAlertOffersThePolicyWhenThereIsOne) {
    for (const bool withPolicy : {true, false}) {
        ReducerFixture fixture(loop);
        const Tracker described =
            tracker("a.1", analytics, Consent::undefined,
                    withPolicy ? sys::URL::fromString("https://example.com/a") : std::nullopt);
        SettingsState state = settingsState({described});
        fixture.reduce(state, DidTapTrackerInfoButton{described.info});
        EXPECT_FALSE(sys::ui::testing::presentedAlert(*fixture.window));
        fixture.reduce(state, OnLoadView{fixture.screen});
        fixture.reduce(state, DidTapTrackerInfoButton{described.info});
        const auto alert = sys::ui::testing::presentedAlert(*fixture.window);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), described.info.title);
        EXPECT_EQ(alert->message(), described.info.infoMessage());
        EXPECT_EQ(sys::ui::testing::chooseAlertAction(
                      *fixture.window, Localizable::PrivacySettings::openPrivacyPolicy()),
                  withPolicy);
        if (withPolicy) {
            EXPECT_EQ(fixture.log->back(), "open https://example.com/a");
        }
    }
}

TEST_F(PrivacySettingsTest, ScreenLayout) {
    struct Case {
        double safeTop;
        double topBar;
    };
    for (const Case& item : {Case{0, 63}, Case{47, 97}}) {
        const auto window = sys::ui::make<sys::ui::Window>(Rect{{0, 0}, {375, 812}});
        window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{item.safeTop, 0, 34, 0});
        window->makeKeyAndVisible();
        const auto screen = sys::ui::make<SettingsViewController>(SettingsStore::withEffects(
            settingsState({tracker("a.1", analytics)}), SettingsViewReducer{}, loop));
        window->setRootViewController(screen);
        loop.runUntilIdle();
        window->layoutIfNeeded();
        const auto view = screen->rootView();
        EXPECT_EQ(view->topBar->frame().height(), item.topBar);
        EXPECT_EQ(view->confirm->frame(), (Rect{{375 - 25 - 36, item.safeTop + 14}, {36, 36}}));
        EXPECT_LE(view->denyNonEssential->frame().width(), 225);
        EXPECT_LE(view->acceptAll->frame().width(), 112.5);
        EXPECT_EQ(view->buttonsContainer->frame().maxY(), 812 - 34 - 25);
        EXPECT_DOUBLE_EQ(view->buttonsContainer->frame().midX(), 375.0 / 2);
        EXPECT_EQ(view->settingsTable->frame().minY(), view->divider->frame().maxY());
        EXPECT_EQ(sys::ui::testing::shownText(*view->title), "PRIVACY SETTINGS");
    }
}

TEST_F(PrivacySettingsTest, ScreenLinesUpItsBarItsTextAndItsSwitches) {
    const auto window = sys::ui::make<sys::ui::Window>(Rect{{0, 0}, {390, 844}});
    window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
    window->makeKeyAndVisible();
    const auto screen = sys::ui::make<SettingsViewController>(SettingsStore::withEffects(
        settingsState(
            {tracker("a.1", analytics), tracker("a.2", analytics), tracker("p.1", profiling)}),
        SettingsViewReducer{}, loop));
    window->setRootViewController(screen);
    loop.runUntilIdle();
    window->layoutIfNeeded();
    const auto table = screen->rootView()->settingsTable->tableView;
    const auto categoryRow = [&](long row) {
        return std::dynamic_pointer_cast<ExpandableCell>(table->cellForRow({0, row}));
    };
    ASSERT_TRUE(sys::ui::testing::tap(*categoryRow(2)->expandButton));
    loop.runUntilIdle();
    window->layoutIfNeeded();
    ASSERT_EQ(categoryRow(2)->subCells.size(), 2u);
    ASSERT_GT(categoryRow(2)->subCells[0]->frame().height(), 0) << "expanded";
    const auto inWindow = [&](const sys::ui::View& view) {
        return view.convert(view.bounds(), window.get());
    };

    const auto view = screen->rootView();
    EXPECT_DOUBLE_EQ(inWindow(*view->cancel).midY(), inWindow(*view->confirm).midY());
    EXPECT_DOUBLE_EQ(inWindow(*view->title).midY(), inWindow(*view->confirm).midY());

    const auto description = std::dynamic_pointer_cast<DescriptionCell>(table->cellForRow({0, 0}));
    const auto technical = std::dynamic_pointer_cast<BasicCell>(table->cellForRow({0, 1}));
    const sys::ui::TextView& intro = *description->descriptionTextView;
    EXPECT_DOUBLE_EQ(inWindow(intro).minX() + intro.textContainerInset().left +
                         intro.lineFragmentPadding(),
                     inWindow(*technical->title).minX())
        << "the intro's text starts where the headings do";
    EXPECT_DOUBLE_EQ(inWindow(*categoryRow(2)->title).minX(), inWindow(*technical->title).minX());

    const double column = inWindow(*technical->toggle).maxX();
    for (const long row : {2L, 3L}) {
        EXPECT_DOUBLE_EQ(inWindow(*categoryRow(row)->toggle).maxX(), column) << "row " << row;
        EXPECT_LE(inWindow(*categoryRow(row)->subtitle).maxX() + 25,
                  inWindow(*categoryRow(row)->toggle).minX());
    }
    for (const auto& sub : categoryRow(2)->subCells) {
        EXPECT_DOUBLE_EQ(inWindow(*sub->toggle).maxX(), column) << "a tracker's switch";
        EXPECT_LE(inWindow(*sub->infoButton).maxX(), inWindow(*sub->toggle).minX());
    }
    EXPECT_LE(inWindow(*technical->subtitle).maxX() + 25, inWindow(*technical->toggle).minX());
    EXPECT_FALSE(technical->toggle->isEnabled()) << "the always-on switch shows it is locked";
    for (const auto& path : table->indexPathsForVisibleRows()) {
        EXPECT_EQ(table->cellForRow(path)->separatorView(), nullptr) << "rows without lines";
    }
}

TEST_F(PrivacySettingsTest, ABannerKeepsItsUIBuilderAfterALaterStart) {
    testing::ConsentFixture fixture(loop);
    fixture.start({fixture.registration("analytics.a", analytics)});
    const auto first = testing::runOnLoop(loop, fixture.client.cachedState());
    ASSERT_TRUE(first && first->showsBanner());
    const auto window = sys::ui::make<sys::ui::Window>(Rect{{0, 0}, {390, 844}});
    window->makeKeyAndVisible();
    window->setRootViewController(
        std::get<TrackingConsentState::Banner>(first->shouldShow).makeViewController());
    loop.runUntilIdle();

    TrackingConsentStyle::NamedStyles named;
    named.settingsView = UIViewStyle{"later", [](sys::ui::View&) {}};
    const sys::ui::Color ink = sys::ui::Color::black();
    const TrackingConsentStyle later(TrackingConsentStyle::Palette(ink, ink, ink, ink, ink, ink),
                                     TrackingConsentStyle::Fonts(), TrackingConsentStyle::Images(),
                                     named);
    fixture.client.start(
        {fixture.registration("analytics.a", analytics)},
        TrackingConsentClient::StrategyWhenAddingNewTrackers::askInsteadOfFallbackingToDeny,
        TrackingConsentClient::StandardUI{later});
    loop.runUntilIdle();
    const auto banner = window->rootViewController();
    ASSERT_TRUE(
        sys::ui::testing::tap(*sys::ui::testing::findViewWithText(banner->view(), "Customize")));
    loop.runUntilIdle();
    const auto fromBanner =
        std::dynamic_pointer_cast<SettingsViewController>(banner->presentedViewController());
    ASSERT_TRUE(fromBanner);
    EXPECT_EQ(fromBanner->store.state()->style, style());
    const auto fromClient = std::dynamic_pointer_cast<SettingsViewController>(
        fixture.client.showSettingsUI([](auto) {}));
    EXPECT_EQ(fromClient->store.state()->style, later);
}

// The client's settings screen runs its jobs on the client's executor (the loop here): its
// save and dismissal are done once the loop is idle, with no job left on a pool thread.
TEST_F(PrivacySettingsTest, TheClientsSettingsScreenSavesOnTheClientsExecutor) {
    testing::ConsentFixture fixture(loop);
    fixture.start({fixture.registration("analytics.a", analytics)});
    std::vector<TrackingConsentClient::ViewControllerPointer> dismissed;
    const auto window = sys::ui::make<sys::ui::Window>(Rect{{0, 0}, {390, 844}});
    window->makeKeyAndVisible();
    const auto settings =
        std::dynamic_pointer_cast<SettingsViewController>(fixture.client.showSettingsUI(
            [&dismissed](TrackingConsentClient::ViewControllerPointer screen) {
                dismissed.push_back(std::move(screen));
            }));
    ASSERT_TRUE(settings);
    window->setRootViewController(settings);
    loop.runUntilIdle();
    window->layoutIfNeeded();
    ASSERT_TRUE(sys::ui::testing::tap(*settings->rootView()->confirm));
    loop.runUntilIdle();
    EXPECT_EQ(*fixture.callbacks, (testing::CallbackLog{{"analytics.a", false}}));
    EXPECT_EQ(dismissed, (std::vector<TrackingConsentClient::ViewControllerPointer>{settings}));
}

} // namespace
} // namespace torvlegal
