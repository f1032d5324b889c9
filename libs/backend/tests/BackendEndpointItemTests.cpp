#include "libs/backend/Implementation/SecretMenu/BackendEndpointItem.hpp"
#include "libs/backend/tests/SecretMenuTestSupport.hpp"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using namespace testing;
using secretmenu::SecretMenuItem;
using Kind = BackendEndpointOverride::Kind;

struct StoreFixture : StaffToolsFixture {
    std::optional<BackendEndpointOverride> stored;
    int writes = 0;
    EndpointOverrideStore store{
        [this] { return stored; },
        [this](std::optional<BackendEndpointOverride> value) {
            stored = std::move(value);
            ++writes;
        },
    };

    SecretMenuItem::RadioGroup item(BackendEndpoint endpoint = {"https://prod.example", {}, {}}) {
        return as<SecretMenuItem::RadioGroup>(backendEndpointItem(endpoint, store));
    }
    std::optional<secretmenu::SecretMenuAlert> select(const std::string& id) {
        return run(item().onSelect(id));
    }
};

std::vector<std::string> optionNames(const SecretMenuItem::RadioGroup& group) {
    std::vector<std::string> names;
    for (const auto& content : group.itemsContent) {
        EXPECT_EQ(content.id, content.titleProvider());
        names.push_back(content.id);
    }
    return names;
}

TEST(BackendEndpointItem, OptionsFollowTheEndpointSet) {
    StoreFixture fixture;
    EXPECT_EQ(optionNames(fixture.item()), (std::vector<std::string>{"Production", "Custom"}));
    EXPECT_EQ(optionNames(fixture.item({"https://p", "https://same", "https://same"})),
              (std::vector<std::string>{"Production", "Preproduction", "Staging", "Custom"}));
    EXPECT_EQ(backendEndpointItem({"https://p", {}, {}}, fixture.store).content()->displayTitle(),
              "🌏 Backend Endpoint");
}

TEST(BackendEndpointItem, TheCheckmarkAndTheCustomSubtitleFollowTheStoredOverride) {
    StoreFixture fixture;
    const auto group = fixture.item();
    EXPECT_EQ(group.selectedItem(), "Production");
    EXPECT_EQ(group.itemsContent[1].subtitleProvider(), std::nullopt);
    fixture.stored = BackendEndpointOverride(Kind::custom, "https://mine.example");
    EXPECT_EQ(group.selectedItem(), "Custom");
    EXPECT_EQ(group.itemsContent[1].subtitleProvider(), "https://mine.example");
    fixture.stored = BackendEndpointOverride(Kind::staging, "https://old-staging");
    EXPECT_EQ(group.selectedItem(), "Staging") << "an option the set no longer offers";
}

TEST(BackendEndpointItem, SelectingStoresTheCandidateOrAsksForACustomURL) {
    StoreFixture fixture;
    const auto staging =
        fixture.run(fixture.item({"https://p", std::nullopt, "https://s"}).onSelect("Staging"));
    EXPECT_FALSE(staging.has_value());
    EXPECT_EQ(fixture.stored, BackendEndpointOverride(Kind::staging, "https://s"));

    const auto custom = fixture.select("Custom");
    ASSERT_TRUE(custom.has_value());
    EXPECT_EQ(custom->title, "New URL");
    EXPECT_EQ(custom->message, "Input the new url you want to use.\nIt must start with https://");
    EXPECT_EQ(custom->textFields.size(), 1u);
    EXPECT_EQ(fixture.writes, 1) << "asking changes nothing";
    custom->actions.at(1).handler({{"https://ignored.example", "", false}}); // "Cancel"
    fixture.loop.runUntilIdle();
    EXPECT_EQ(fixture.writes, 1);

    // With a custom URL stored, "Custom" asks again and "Ok" replaces it; "Ok" without a text
    // field changes nothing.
    fixture.stored = BackendEndpointOverride(Kind::custom, "https://old.example");
    const auto again = fixture.select("Custom");
    ASSERT_TRUE(again.has_value());
    again->actions.at(0).handler({});
    fixture.loop.runUntilIdle();
    EXPECT_EQ(fixture.writes, 1);
    again->actions.at(0).handler({{"https://new.example", "", false}});
    fixture.loop.runUntilIdle();
    EXPECT_EQ(fixture.stored, BackendEndpointOverride(Kind::custom, "https://new.example"));
    EXPECT_EQ(fixture.writes, 2);

    EXPECT_FALSE(fixture.select("Production").has_value());
    EXPECT_EQ(fixture.stored, std::nullopt);
    fixture.select("Production");
    EXPECT_EQ(fixture.writes, 4) << "stored and persisted again";
}

TEST(BackendEndpointItem, TheCustomURLMustBeHttpsWithAHostAndNoUserInfo) {
    const struct {
        std::string typed;
        std::optional<std::string> stored;
    } cases[] = {
        {"https://api.example.com", "https://api.example.com"},
        {"https://api.example.com/", "https://api.example.com"},
        {"https://api.example.com/v1//", "https://api.example.com/v1/"},
        {"http://api.example.com", std::nullopt},
        {"HTTPS://api.example.com", std::nullopt},
        {"https://user:secret@api.example.com", std::nullopt},
        {"https://user@api.example.com", std::nullopt},
        {"https:///path", std::nullopt},
        {"https://", std::nullopt},
        {"https://%00", std::nullopt},
        {"", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const auto& c : cases) {
        StoreFixture fixture;
        const auto alert = customURLAlert(fixture.store);
        alert.actions.at(0).handler({{c.typed, "", false}});
        EXPECT_EQ(fixture.writes, 0) << "stored on the main queue, not at once";
        fixture.loop.runUntilIdle();
        const auto expected = c.stored
                                  ? std::optional(BackendEndpointOverride(Kind::custom, *c.stored))
                                  : std::nullopt;
        EXPECT_EQ(fixture.stored, expected) << c.typed;
    }
}

TEST(BackendEndpointOverrideCoding, OneCaseKeyHoldingTheURLUnderUnderscoreZero) {
    const BackendEndpointOverride custom(Kind::custom, "https://c.example");
    EXPECT_EQ(sys::stringFromData(sys::JSONEncoder().encode(custom)),
              R"({"custom":{"_0":"https://c.example"}})");
    const auto decode = [](const std::string& json) {
        return sys::JSONDecoder().decode<BackendEndpointOverride>(sys::dataFromString(json));
    };
    EXPECT_EQ(decode(R"({"staging":{"_0":"https://s","x":1}})"),
              BackendEndpointOverride(Kind::staging, "https://s"));
    EXPECT_EQ(decode(R"({"custom":{"_0":"https://c"},"other":true})"),
              BackendEndpointOverride(Kind::custom, "https://c"));
    for (const std::string bad : {R"({"custom":{"_0":"https://c"},"staging":{"_0":"https://s"}})",
                                  R"({})", R"({"Custom":{"_0":"https://c"}})"}) {
        try {
            decode(bad);
            ADD_FAILURE() << bad;
        } catch (const sys::DecodingError& error) {
            EXPECT_EQ(error.kind(), sys::DecodingError::Kind::typeMismatch);
            EXPECT_EQ(error.debugDescription(), "Invalid number of keys found, expected one.");
        }
    }
    EXPECT_THROW(decode(R"({"custom":"https://c"})"), sys::DecodingError);
    EXPECT_THROW(decode(R"({"custom":{"url":"https://c"}})"), sys::DecodingError);
}

TEST(BackendEndpointOverrideCoding, AStoredOverrideThatDoesNotReadIsDroppedOnceAndTheRestKept) {
    using State = State<TestAppSettings>;
    State stored;
    stored.secretMenuFavouriteExperiments = {"kept"};
    tamblin::JSONValue json = tamblin::JSONValue::encoding(stored);
    auto object = std::get<tamblin::JSONValue::Object>(json.payload());
    object["backendEndpointOverride"] =
        tamblin::JSONValue::object({{"custom", tamblin::JSONValue::string("https://c")},
                                    {"staging", tamblin::JSONValue::string("https://s")}});
    const sys::Data bytes = sys::JSONEncoder().encode(tamblin::JSONValue::object(object));

    RecordingLurkwell recording;
    const persistence::Storage<State> storage(
        [bytes] { return std::optional(sys::JSONDecoder().decode<State>(bytes)); },
        [](const State&) {});
    const State read = StateManager<TestAppSettings>::getState(storage, recording.client());
    EXPECT_EQ(read.backendEndpointOverride, std::nullopt);
    EXPECT_EQ(read.secretMenuFavouriteExperiments, std::set<std::string>{"kept"});
    EXPECT_EQ(read.droppedEndpointOverride, nullptr);
    const auto events = recording.withCategory("read_backend_endpoint_override");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event.severity, lurkwell::DebugEvent::Severity::error);
}

} // namespace
} // namespace kestrin
