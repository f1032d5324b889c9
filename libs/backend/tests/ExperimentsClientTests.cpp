#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsClient.hpp"
#include "libs/backend/tests/ScriptedKestrin.hpp"
#include "libs/backend/tests/SecretMenuTestSupport.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kestrin {
namespace {

using namespace testing;
using Segment = Experiment::Segment;

const Experiment colour("colour", "", {{"red", 50}, {"blue", 50}});
const Experiment size("size", "", {{"small", 1}, {"large", 1}});
const Experiment twins("twins", "", {{"x", 1}, {"x", 2}});
const Experiment fresh("fresh", "", {{"on", 1}});

struct ClientFixture : StaffToolsFixture {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<ExperimentsClient> client;

    explicit ClientFixture(std::map<std::string, std::int64_t> assignment = {
                               {"colour", 1}, {"size", 7}, {"twins", 0}}) {
        script->catalogue = {colour, size, twins, fresh};
        client = ExperimentsClient::make(scriptedKestrin(script, std::move(assignment)),
                                         stateManager, "/v2/secret/experiments");
    }
    ExperimentDictionary load() { return run(client->loadExperiments()); }
};

TEST(ExperimentsClient, LoadPairsEachExperimentWithTheBackendsSegment) {
    ClientFixture fixture;
    const ExperimentDictionary loaded = fixture.load();
    EXPECT_EQ(loaded.at(colour), Segment("blue", 50));
    EXPECT_EQ(loaded.at(size), Segment::notSegmented) << "an index past the end";
    EXPECT_EQ(loaded.at(twins), Segment("x", 1));
    EXPECT_EQ(loaded.at(fresh), Segment::notSegmented) << "no entry";
    EXPECT_EQ(fixture.script->callNames(), std::vector<std::string>{"get /v2/secret/experiments"});

    EXPECT_FALSE(fixture.run(fixture.client->applyChanges())) << "nothing picked";
    EXPECT_EQ(fixture.script->callNames().size(), 1u);

    ClientFixture empty({});
    for (const auto& [experiment, segment] : empty.load()) {
        EXPECT_EQ(segment, Segment::notSegmented) << experiment.name;
    }
}

TEST(ExperimentsClient, ApplyExcludesThenForcesEveryOwnSegmentByItsFirstPosition) {
    ClientFixture fixture;
    ExperimentDictionary picks = fixture.load();
    picks.insert_or_assign(size, Segment("large", 1));
    picks.insert_or_assign(twins, Segment("x", 2));
    fixture.run(fixture.client->setExperimentsDictionary(picks));

    EXPECT_TRUE(fixture.run(fixture.client->applyChanges()));
    EXPECT_EQ(fixture.script->callNames(),
              (std::vector<std::string>{"get /v2/secret/experiments",
                                        "put /v2/secret/exclude-from-segmentation",
                                        "put /v2/secret/experiments"}));
    const tamblin::JSONValue::Object expected{{"colour", tamblin::JSONValue::int_(1)},
                                              {"size", tamblin::JSONValue::int_(1)},
                                              {"twins", tamblin::JSONValue::int_(0)}};
    EXPECT_EQ(fixture.script->lastCall().body, expected);
    EXPECT_TRUE(fixture.run(fixture.client->hasChanges())) << "applying keeps the picks";

    // Picking back what was loaded leaves nothing to send.
    picks.insert_or_assign(size, Segment::notSegmented);
    picks.insert_or_assign(twins, Segment("x", 1));
    fixture.run(fixture.client->setExperimentsDictionary(picks));
    EXPECT_FALSE(fixture.run(fixture.client->hasChanges()));
    EXPECT_FALSE(fixture.run(fixture.client->applyChanges()));
    EXPECT_EQ(fixture.script->callNames().size(), 3u);
}

TEST(ExperimentsClient, AnAssignedIndexOutsideTheSegmentsReadsAsNotSegmented) {
    const struct {
        std::string name;
        std::int64_t index;
        Segment segment;
    } cases[] = {
        {"colour", 0, {"red", 50}},
        {"colour", 1, {"blue", 50}},
        {"colour", 2, Segment::notSegmented},
        {"colour", -1, Segment::notSegmented},
        {"colour", std::numeric_limits<std::int64_t>::min(), Segment::notSegmented},
        {"colour", std::numeric_limits<std::int64_t>::max(), Segment::notSegmented},
        {"size", 0, Segment::notSegmented}, // another experiment's entry
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExperimentsClient::assignedSegment(colour, {{c.name, c.index}}), c.segment)
            << c.name << " " << c.index;
    }
}

TEST(ExperimentsClient, OnlyNotSegmentedPicksStillExcludeAndForceWithoutABody) {
    ClientFixture fixture;
    ExperimentDictionary picks = fixture.load();
    for (auto& [experiment, segment] : picks) {
        segment = Segment::notSegmented;
    }
    fixture.run(fixture.client->setExperimentsDictionary(picks));
    fixture.run(fixture.client->applyChanges());
    EXPECT_EQ(fixture.script->callNames().size(), 3u);
    EXPECT_TRUE(fixture.script->lastCall().body.empty());
}

TEST(ExperimentsClient, FailuresStopTheSequenceAndKeepTheDictionaries) {
    ClientFixture fixture;
    ExperimentDictionary picks = fixture.load();
    picks.insert_or_assign(fresh, Segment("on", 1));
    fixture.run(fixture.client->setExperimentsDictionary(picks));

    fixture.script->failing = {"put /v2/secret/exclude-from-segmentation"};
    EXPECT_THROW(fixture.run(fixture.client->applyChanges()), KestrinError);
    EXPECT_EQ(fixture.script->callNames().back(), "put /v2/secret/exclude-from-segmentation")
        << "no force after a failed exclusion";

    fixture.script->failing = {"put /v2/secret/experiments"};
    EXPECT_THROW(fixture.run(fixture.client->applyChanges()), KestrinError);

    fixture.script->failing = {"get /v2/secret/experiments"};
    EXPECT_THROW(fixture.load(), KestrinError);
    EXPECT_TRUE(fixture.run(fixture.client->hasChanges())) << "the picks survive a failed load";
}

TEST(ExperimentModels, CodingKeepsOptionalFieldsOptional) {
    const auto decoded = sys::JSONDecoder().decode<std::vector<Experiment>>(sys::dataFromString(
        R"([{"name":"a","description":"d","segments":[{"name":"s","weight":2}],"state":null},
            {"name":"b","description":"","segments":[],"state":"live","is_compatible":false}])"));
    EXPECT_EQ(decoded[0], Experiment("a", "d", {{"s", 2}}));
    EXPECT_EQ(decoded[1], Experiment("b", "", {}, "live", false));
    EXPECT_EQ(sys::JSONDecoder().decode<Experiment>(sys::JSONEncoder().encode(decoded[1])),
              decoded[1]);
    EXPECT_THROW(
        sys::JSONDecoder().decode<Experiment>(sys::dataFromString(R"({"name":"a","segments":[]})")),
        sys::DecodingError);
}

} // namespace
} // namespace kestrin
