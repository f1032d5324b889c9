#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsMenuItems.hpp"
#include "libs/backend/tests/ScriptedKestrin.hpp"
#include "libs/backend/tests/SecretMenuTestSupport.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using secretmenu::SecretMenuAlert;
using secretmenu::SecretMenuItem;

struct ItemsFixture : StaffToolsFixture {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    SecretMenuItem experiments = experimentsMenuItem(
        ExperimentsTools::make(scriptedKestrin(script, {}), stateManager, lurkwell()));

    std::vector<SecretMenuItem> children(const SecretMenuItem& menu) {
        return run(as<SecretMenuItem::Menu>(menu).items());
    }
    SecretMenuAlert tap(const SecretMenuItem& action) {
        return *run(as<SecretMenuItem::Action>(action).action());
    }
    // The view model of the experiments screen that the custom view item draws.
    static std::shared_ptr<ExperimentsViewModel> viewModelShown(const SecretMenuItem& item) {
        const auto value = std::any_cast<sys::ui::declarative::ViewValue>(
            as<SecretMenuItem::CustomView>(item).view());
        return std::static_pointer_cast<ExperimentsViewModel>(
            value.environmentObjects().at(0).object);
    }
};

TEST(ExperimentsMenuItems, TheTreeOfBothMenus) {
    ItemsFixture fixture;
    EXPECT_EQ(fixture.experiments.content()->displayTitle(), "🧪 Experiments");
    const auto top = fixture.children(fixture.experiments);
    EXPECT_EQ(titles(top),
              (std::vector<std::string>{"All Experiments", "Apply changes",
                                        "Disable segmentation in all experiments", "<custom>"}));
    EXPECT_EQ(titles(fixture.children(top[0])),
              (std::vector<std::string>{"Apply changes", "Disable segmentation in all experiments",
                                        "Enable segmentation", "<custom>"}));
    const auto again = fixture.children(fixture.experiments);
    EXPECT_NE(again[0].content()->id, top[0].content()->id) << "a new All Experiments each time";
    EXPECT_EQ(again[1].payload, top[1].payload) << "the same apply item";

    // Each drawing of a screen shows the client's one view model, which loaded once.
    const auto first = fixture.viewModelShown(top[3]);
    EXPECT_EQ(fixture.viewModelShown(again[3]), first);
    const auto other = fixture.viewModelShown(fixture.children(top[0])[3]);
    EXPECT_NE(other, first) << "the other client's";

    // Another build of the item has its own identifier and its own client.
    const SecretMenuItem rebuilt = experimentsMenuItem(ExperimentsTools::make(
        scriptedKestrin(fixture.script, {}), fixture.stateManager, fixture.lurkwell()));
    EXPECT_NE(rebuilt.content()->id, fixture.experiments.content()->id);
    const auto third = fixture.viewModelShown(fixture.children(rebuilt)[3]);
    EXPECT_NE(third->client(), first->client());
    // Until every load has come back to the main loop: a client's load still running on the
    // pool when the test ends would hand its result to a loop that is gone.
    fixture.loop.runUntil(
        [&] { return !first->isLoading() && !other->isLoading() && !third->isLoading(); });
    EXPECT_THAT(fixture.script->callNames(),
                ::testing::UnorderedElementsAre("get /v2/secret/experiments",
                                                "get /v2/secret/all-experiments",
                                                "get /v2/secret/experiments"));
}

TEST(ExperimentsMenuItems, EveryActionAnswersWithItsOutcome) {
    ItemsFixture fixture;
    const auto top = fixture.children(fixture.experiments);
    const auto all = fixture.children(top[0]);

    EXPECT_EQ(fixture.tap(top[1]).title, "Nothing changed") << "apply without picks";
    EXPECT_TRUE(fixture.script->callNames().empty());

    const SecretMenuAlert enabled = fixture.tap(all[2]);
    EXPECT_EQ(fixture.script->callNames(),
              std::vector<std::string>{"delete /v2/secret/exclude-from-segmentation"});
    EXPECT_EQ(enabled.title, "The operation was successful");
    EXPECT_EQ(crashMessageOfButton(enabled),
              "Crash the app from SecretMenu to update experiment settings");

    fixture.script->failing = {"put /v2/secret/exclude-from-segmentation"};
    const SecretMenuAlert failed = fixture.tap(top[2]);
    EXPECT_EQ(failed.title, "The operation failed " + serverError().errorDescription());
    ASSERT_EQ(failed.actions.size(), 1u);
    EXPECT_EQ(failed.actions[0].title, "Crash 💥");
    EXPECT_EQ(failed.actions[0].style, SecretMenuAlert::Action::Style::cancel);
    EXPECT_EQ(crashMessageOfButton(failed), "") << "the app keeps running";
}

TEST(ExperimentsMenuItems, ApplyChangesSendsTheScreensPicksExclusionFirst) {
    ItemsFixture fixture;
    const Experiment pickable("pickable", "", {{"a", 1}, {"b", 1}});
    fixture.script->catalogue = {pickable};
    const auto top = fixture.children(fixture.experiments);
    const auto model = fixture.viewModelShown(top[3]);
    fixture.loop.runUntil([&] { return !model->isLoading(); });
    model->setSegment(Experiment::Segment("b", 1), pickable);
    fixture.loop.runUntilIdle();

    fixture.script->failing = {"put /v2/secret/exclude-from-segmentation"};
    EXPECT_EQ(fixture.tap(top[1]).title,
              "The operation failed " + serverError().errorDescription());
    EXPECT_EQ(fixture.script->callNames(),
              (std::vector<std::string>{"get /v2/secret/experiments",
                                        "put /v2/secret/exclude-from-segmentation"}))
        << "no force after a failed exclusion";

    fixture.script->failing.clear();
    const SecretMenuAlert applied = fixture.tap(top[1]);
    EXPECT_EQ(applied.title, "The operation was successful");
    EXPECT_EQ(fixture.script->callNames().back(), "put /v2/secret/experiments");
    EXPECT_EQ(fixture.script->lastCall().body,
              (tamblin::JSONValue::Object{{"pickable", tamblin::JSONValue::int_(1)}}));
    EXPECT_EQ(crashMessageOfButton(applied),
              "Crash the app from SecretMenu to update experiment settings");
}

} // namespace
} // namespace kestrin
