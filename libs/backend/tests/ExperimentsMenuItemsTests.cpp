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
    const auto viewModelShown = [](const SecretMenuItem& item) {
        const auto value = std::any_cast<sys::ui::declarative::ViewValue>(
            as<SecretMenuItem::CustomView>(item).view());
        return value.environmentObjects().at(0).object;
    };
    const auto first = viewModelShown(top[3]);
    EXPECT_EQ(viewModelShown(again[3]), first);
    EXPECT_NE(viewModelShown(fixture.children(top[0])[3]), first) << "the other client's";
    fixture.loop.runUntil([&] { return fixture.script->callNames().size() >= 2; });
    fixture.loop.runUntilIdle();
    EXPECT_THAT(fixture.script->callNames(),
                ::testing::UnorderedElementsAre("get /v2/secret/experiments",
                                                "get /v2/secret/all-experiments"));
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

} // namespace
} // namespace kestrin
