/*
 * Drives the experiments view model against a scripted backend on a test loop and checks what it
 * lists, which requests it sends and which alert it ends with. The fixture holds a script and a
 * model: a test may change the script's catalogue or failures first, then make() loads it, so such
 * changes must come before make(). After that, tests pick segments, let the loop go idle and run
 * the apply or back tasks. The script's call log shows what was sent, and the alert shows how it
 * was reported.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsViewModel.hpp"
#include "libs/backend/tests/ScriptedKestrin.hpp"
#include "libs/backend/tests/SecretMenuTestSupport.hpp"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using Kind = ExperimentsAlertKind::Kind;

const Experiment a("a", "", {{"on", 1}});
const Experiment b("b", "", {{"on", 1}});
const Experiment c("c", "", {{"on", 1}});
const Experiment d("d", "", {{"on", 1}});

// The constructor only prepares the script and the favourites. The model is built by make(), which
// leaves each test room to change the script before the first request.
struct ViewModelFixture : StaffToolsFixture {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<ExperimentsViewModel> model;

    ViewModelFixture() {
        // Deliberately out of name order, so a list that merely kept the backend's order would
        // fail the sorting test.
        script->catalogue = {c, d, a, b};
        stateManager->toggleSecretMenuFavourite("d");
        stateManager->toggleSecretMenuFavourite("b");
    }
    void make() {
        // Experiments a and d start out segmented, while b and c do not. The tests that pick a
        // segment use c, so "on" is a real change for it.
        model = ExperimentsViewModel::make(
            ExperimentsClient::make(scriptedKestrin(script, {{"a", 0}, {"d", 0}}), stateManager,
                                    "/v2/secret/all-experiments"),
            lurkwell());
        // Loading has to be under way as soon as the factory returns. The wait below ends on
        // failure too, since it watches the loading flag and not the result.
        EXPECT_TRUE(model->isLoading());
        loop.runUntil([&] { return !model->isLoading(); });
    }
    std::vector<std::string> visible() const {
        std::vector<std::string> names;
        for (const auto& [experiment, segment] : model->visibleExperiments()) {
            names.push_back(experiment.name);
        }
        return names;
    }
};

TEST(ExperimentsViewModel, FavouritesFirstThenNamesNarrowedByFilterAndSearch) {
    ViewModelFixture fixture;
    fixture.make();
    const struct {
        bool segmentedOnly;
        std::string search;
        // With favourites b and d, the full list is b, d and then a, c: each group is sorted by
        // name. Segmented only leaves d and a, with the favourite still first.
        std::vector<std::string> visible;
    } cases[] = {
        {false, "", {"b", "d", "a", "c"}},
        {true, "", {"d", "a"}},
        {false, "B", {}}, // case-sensitive
        {false, "b", {"b"}},
        {true, "c", {}},
    };
    // Both settings are assigned on each pass, so no case depends on the one before it. The loop's
    // c hides the experiment c inside the body.
    for (const auto& c : cases) {
        fixture.model->setShowSegmentedOnly(c.segmentedOnly);
        fixture.model->setSearchText(c.search);
        EXPECT_EQ(fixture.visible(), c.visible) << c.segmentedOnly << " '" << c.search << "'";
    }

    fixture.model->setShowSegmentedOnly(false);
    fixture.model->setSearchText("");
    // Filter and search are reset first so that the whole list shows. Making a the third favourite
    // moves it ahead of b and d, and c is left as the only other.
    fixture.model->toggleFavourite(a);
    EXPECT_EQ(fixture.visible(), (std::vector<std::string>{"a", "b", "d", "c"}));
    EXPECT_TRUE(fixture.stateManager->state().secretMenuFavouriteExperiments.contains("a"));
}

TEST(ExperimentsViewModel, NamesSortByTheCodePointsOfTheirComposedForms) {
    ViewModelFixture fixture;
    const std::string decomposed = "E\u0301clair"; // É as E and a combining acute accent
    // Compared as raw text, the decomposed name starts with a plain E (U+0045) and would come
    // before Zeta. Composed, it starts with U+00C9, after U+00C1, so it comes last. The model
    // still returns the name in its original decomposed spelling. The fixture's favourites are not
    // in this catalogue and don't affect the order.
    fixture.script->catalogue = {Experiment(decomposed, "", {}), Experiment("alpha", "", {}),
                                 Experiment("Zeta", "", {}), Experiment("\u00C1bc", "", {})};
    fixture.make();
    EXPECT_EQ(fixture.visible(),
              (std::vector<std::string>{"Zeta", "alpha", "\u00C1bc", decomposed}))
        << "upper case before lower case, composed accents after both";
}

TEST(ExperimentsViewModel, ApplyingAPickEndsWithTheCrashAlertAndNoPickSaysNothingChanged) {
    ViewModelFixture fixture;
    fixture.make();
    fixture.run(fixture.model->forceSegmentOnExperiments());
    EXPECT_EQ(fixture.model->alert()->kind, Kind::noChanges);
    // The single call is the initial fetch.
    EXPECT_EQ(fixture.script->callNames().size(), 1u) << "nothing sent";
    const auto nothing = fixture.model->alertContent(*fixture.model->alert());
    EXPECT_EQ(nothing.title, "Nothing changed");
    EXPECT_EQ(crashMessageOfButton(nothing), "") << "no crash button";

    // Clears the first alert so that the crash alert checked below can only come from the second
    // run.
    fixture.model->clearAlert();
    fixture.model->setSegment(Experiment::Segment("on", 1), c);
    fixture.loop.runUntilIdle();
    fixture.run(fixture.model->forceSegmentOnExperiments());
    EXPECT_FALSE(fixture.model->isLoading());
    // The fetch plus the two puts that apply a pick.
    EXPECT_EQ(fixture.script->callNames().size(), 3u);
    ASSERT_EQ(fixture.model->alert()->kind, Kind::crash);
    const auto crash = fixture.model->alertContent(*fixture.model->alert());
    EXPECT_EQ(crash.title, "Successfully updated the experiments");
    EXPECT_EQ(crash.actions.at(0).title, "Crash 💥");
    EXPECT_EQ(crashMessageOfButton(crash),
              "Crash the app from SecretMenu to update experiment settings");
}

TEST(ExperimentsViewModel, FailuresBecomeAlertsNamingTheError) {
    ViewModelFixture fixture;
    // The script must be told to fail before make(), because the fetch starts there.
    fixture.script->failing = {"get /v2/secret/all-experiments"};
    fixture.make();
    ASSERT_EQ(fixture.model->alert()->kind, Kind::fetchExperiments);
    EXPECT_TRUE(fixture.visible().empty());
    const auto fetch = fixture.model->alertContent(*fixture.model->alert());
    EXPECT_EQ(fetch.title, "Failed to fetch experiments");
    EXPECT_EQ(fetch.message, serverError().errorDescription());

    // A second fixture is needed because this failure must come after a successful load, when
    // there is a pick to apply.
    ViewModelFixture applying;
    applying.script->failing = {"put /v2/secret/experiments"};
    applying.make();
    applying.model->setSegment(Experiment::Segment("on", 1), c);
    applying.loop.runUntilIdle();
    applying.run(applying.model->forceSegmentOnExperiments());
    EXPECT_FALSE(applying.model->isLoading());
    ASSERT_EQ(applying.model->alert()->kind, Kind::forceSegment);
    EXPECT_EQ(applying.model->alertContent(*applying.model->alert()).title,
              "Failed to force segment on experiments");
}

TEST(ExperimentsViewModel, BackClosesWithoutChangesAndAppliesOnceWithThem) {
    ViewModelFixture fixture;
    fixture.make();
    // True means the screen may close. False, further down, means the tap applied changes instead.
    EXPECT_TRUE(fixture.run(fixture.model->backButtonTapped()));
    fixture.model->setSegment(Experiment::Segment("on", 1), c);
    // Changes are judged against the loaded segment, not by whether a pick was made: c went from
    // not segmented to "on" and back, so nothing is left to send.
    fixture.model->setSegment(Experiment::Segment::notSegmented, c); // what was loaded
    fixture.loop.runUntilIdle();
    EXPECT_TRUE(fixture.run(fixture.model->backButtonTapped())) << "picked back: nothing to apply";
    EXPECT_EQ(fixture.script->callNames().size(), 1u);

    fixture.model->setSegment(Experiment::Segment("on", 1), c);
    fixture.loop.runUntilIdle();
    // Both taps are spawned before waiting for either, so the second arrives while the first is
    // still applying. Both give false, but only one pair of puts is sent.
    auto first = sys::spawn(fixture.loop, fixture.model->backButtonTapped());
    auto second = sys::spawn(fixture.loop, fixture.model->backButtonTapped());
    fixture.loop.runUntil([&] { return first.isDone() && second.isDone(); });
    EXPECT_FALSE(first.get());
    EXPECT_FALSE(second.get());
    EXPECT_EQ(fixture.script->callNames(),
              (std::vector<std::string>{"get /v2/secret/all-experiments",
                                        "put /v2/secret/exclude-from-segmentation",
                                        "put /v2/secret/experiments"}))
        << "the second tap was ignored";
    EXPECT_EQ(fixture.model->alert()->kind, Kind::crash);
}

TEST(ExperimentsViewModel, DoneTappedAgainWhileApplyingSendsTheChangesOnce) {
    ViewModelFixture fixture;
    fixture.make();
    fixture.model->setSegment(Experiment::Segment("on", 1), c);
    fixture.loop.runUntilIdle();
    // The same overlap as with the back button, but through the Done action, which must guard
    // against a repeated call as well.
    auto first = sys::spawn(fixture.loop, fixture.model->forceSegmentOnExperiments());
    auto second = sys::spawn(fixture.loop, fixture.model->forceSegmentOnExperiments());
    fixture.loop.runUntil([&] { return first.isDone() && second.isDone(); });
    EXPECT_EQ(fixture.script->callNames(),
              (std::vector<std::string>{"get /v2/secret/all-experiments",
                                        "put /v2/secret/exclude-from-segmentation",
                                        "put /v2/secret/experiments"}));
    EXPECT_FALSE(fixture.model->isLoading());
    EXPECT_EQ(fixture.model->alert()->kind, Kind::crash);
}

} // namespace
} // namespace kestrin
