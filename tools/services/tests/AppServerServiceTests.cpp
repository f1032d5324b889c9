/*
 * Exercises the local app server over HTTP, and its constructor directly for fixtures with badly
 * shaped questions. The HTTP tests send requests through the fixture's client and compare the
 * JSON, pictures and statuses that come back with the served data: four categories, sets of ten
 * questions and 25 articles. The statistics test instead sends through the app's own sender and
 * reads the record back from a control address. The last test runs a table of bad requests through
 * one shared check.
 */
#include "Velmora/Solving/EquationsToOurServerSender.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "tools/services/AppServerService.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <gtest/gtest.h>
#include <string_view>

namespace tools {
namespace {

class AppServerServiceTest : public testing::ServicesTrustedProcessWideFixture {
protected:
    // Gives JSON null when no reply arrives and a discarded value when the body is not JSON, so
    // neither throws here. The status is not looked at: an error reply comes back as its JSON
    // body, and tests that care about the status use the client directly.
    nlohmann::json get(const std::string& pathAndQuery) {
        const auto reply = client()->Get(pathOf("appServer") + pathAndQuery);
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nullptr;
    }
};

// Questions the requests read as objects, and the id a picture is drawn under, are checked at
// the start: a fixture that lacks them stops the service with its own error.
TEST(AppServerFixtureTest, QuestionsOfTheWrongShapeAreRefusedAtTheStart) {
    // Categories and articles stay empty so that only the questions can decide whether the service
    // starts.
    const auto fixture = [](nlohmann::json questions) {
        return nlohmann::json{{"categories", nlohmann::json::array()},
                              {"articles", nlohmann::json::array()},
                              {"questions", std::move(questions)}};
    };
    // Category "1" holds two questions: the one with a picture has a numeric id, and the one
    // without a picture needs no id.
    EXPECT_NO_THROW(AppServerService(
        fixture({{"1", {{{"id", 4}, {"questionImage", true}}, {{"questionImage", false}}}}})));
    // In turn: a set that is a string, a question that is a string, a picture without an id, and a
    // picture whose id is text.
    for (const nlohmann::json& questions :
         {nlohmann::json{{"1", "x"}}, nlohmann::json{{"1", {"x"}}},
          nlohmann::json{{"1", {{{"questionImage", true}}}}},
          nlohmann::json{{"1", {{{"id", "4"}, {"questionImage", true}}}}}}) {
        EXPECT_THROW(AppServerService(fixture(questions)), std::runtime_error) << questions.dump();
    }
}

TEST_F(AppServerServiceTest, TheStatisticsSenderIsRecorded) {
    // the sender drops the reply on this loop after the server has recorded the request, maybe
    // after this test: the loop must outlive the shared session's transfer
    static sys::TestMainLoop loop;
    // The quotes and the line break must be escaped in the JSON body, so an exact match below also
    // proves the round trip.
    const std::string problem = "x^2 = \"4\"\n";
    velmora::EquationsToOurServerSender::send(
        problem, *sys::URL::fromString(configuration().baseURL("appServer") + "/api/stat"), loop);
    nlohmann::json recorded;
    // The recorded list is polled until it has an entry. The array check comes first because get
    // may return null or a discarded value while the server is not answering.
    loop.runUntil([&] {
        recorded = get("/control/statistics");
        return recorded.is_array() && !recorded.empty();
    });
    EXPECT_EQ(recorded.back(), (nlohmann::json{{"beforeWolfram", problem}, {"appType", "paid"}}));
}

TEST_F(AppServerServiceTest, QuizzesAndArticlesComeFromTheFixture) {
    const auto categories = get("/api/categories?version=1&limit=100&offset=0&locale=en");
    ASSERT_EQ(categories["items"].size(), 4u);
    EXPECT_EQ(categories["items"][0]["exampleType"], "example");
    const auto icon = client()->Get(pathOfURL(categories["items"][0]["icon"]));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
    // a category's picture is a square icon, drawn once
    const auto tile = sys::ui::ImageCodec::decode(
        std::span(reinterpret_cast<const std::uint8_t*>(icon->body.data()), icon->body.size()));
    EXPECT_EQ(tile.pixelWidth(), 120);
    EXPECT_EQ(tile.pixelHeight(), 120);
    // A second request must give the same bytes, while another category's icon must differ.
    EXPECT_EQ(client()->Get(pathOfURL(categories["items"][0]["icon"]))->body, icon->body);
    EXPECT_NE(client()->Get(pathOfURL(categories["items"][1]["icon"]))->body, icon->body);

    // every category has a set of ten; a question marked with a picture gets its address
    for (const auto& category : categories["items"]) {
        const auto set = get("/api/questions?version=1&limit=10&categoryId=" +
                             std::to_string(category["id"].get<int>()) + "&locale=en");
        EXPECT_EQ(set.size(), 10u);
    }
    const auto withPicture = get("/api/questions?limit=10&categoryId=4")[0];
    const auto picture = client()->Get(pathOfURL(withPicture["questionImage"]));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(client()->Get(pathOf("appServer") + "/images/questions/402.png")->status, 404);
    // The limit cuts a set of ten down to one, and an unknown category gives an empty list, not an
    // error object.
    EXPECT_EQ(get("/api/questions?limit=1&categoryId=1").size(), 1u);
    EXPECT_EQ(get("/api/questions?categoryId=99"), nlohmann::json::array());

    // With 25 articles, offset 20 leaves five although ten are asked for. Ids run downwards from
    // 25, so the 21st article is id 5.
    const auto page = get("/api/articles?version=1&offset=20&limit=10");
    EXPECT_EQ(page["total"], 25);
    ASSERT_EQ(page["items"].size(), 5u);
    EXPECT_EQ(page["items"][0]["id"], 5);
    EXPECT_TRUE(page["items"][0].contains("image"));
    // every article its own picture
    const auto first = client()->Get(pathOfURL(page["items"][0]["image"]));
    const auto second = client()->Get(pathOfURL(page["items"][1]["image"]));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->get_header_value("Content-Type"), "image/png");
    EXPECT_NE(first->body, second->body);
    // The articles newer than 21 are 22, 23, 24 and 25.
    EXPECT_EQ(get("/api/articles/new?id=21")["articlesNewCount"], 4);
    // every article's page is a full article under its sections' headings, and carries the block
    // hidden from readers and the copyright link
    const auto count = [](const std::string& text, std::string_view part) {
        std::size_t found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    };
    const auto all = get("/api/articles?offset=0&limit=25");
    ASSERT_EQ(all["items"].size(), 25u);
    // The sizes are lower bounds, so the text can be edited freely as long as it stays a full
    // article; the id in each message names the one that fails.
    for (const auto& article : all["items"]) {
        const auto content = article["content"].get<std::string>();
        const auto id = article["id"].get<int>();
        EXPECT_GE(count(content, "<h2>"), 2u) << id;
        EXPECT_GE(count(content, "<p>"), 8u) << id;
        EXPECT_GT(content.size(), 1200u) << id;
        EXPECT_NE(content.find(R"(data-action="subscription")"), std::string::npos) << id;
        EXPECT_NE(content.find(R"(href="action://copyright")"), std::string::npos) << id;
    }

    // The posted ids are the ones already read. Going down from 25, the server skips 25 and 23, so
    // a limit of 2 gives 24 and 22; the limit applies after the read ones are taken out.
    const auto unread = client()->Post(pathOf("appServer") + "/api/articles/unread?limit=2",
                                       R"({"ids": [25, 23]})", "application/json");
    ASSERT_TRUE(unread);
    const auto left = nlohmann::json::parse(unread->body)["unread"];
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]["id"], 24);
    EXPECT_EQ(left[1]["id"], 22);

    const auto source = client()->Get(pathOfURL(configuration().baseURL("articleSource")));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->status, 200);
}

TEST_F(AppServerServiceTest, BadRequestsGetTheServersErrorReply) {
    struct Case {
        const char* method;
        const char* pathAndQuery;
        const char* body;
        int status;
    };
    // Negative, non-numeric, missing and overflowing numbers give 400, as do bodies of the wrong
    // type or not in JSON; the run of nines is too large for a 64-bit integer. Unknown pictures
    // and paths give 404. The body is sent only for POST.
    const Case cases[] = {
        {"GET", "/api/categories?limit=-1", "", 400},
        {"GET", "/api/categories?offset=x", "", 400},
        {"GET", "/api/questions?limit=10", "", 400},
        {"GET", "/api/articles/new", "", 400},
        {"GET", "/api/articles/new?id=99999999999999999999999", "", 400},
        {"POST", "/api/articles/unread?limit=5", R"({"ids": ["3"]})", 400},
        {"POST", "/api/articles/unread?limit=5", "[]", 400},
        {"POST", "/api/stat", R"({"beforeWolfram": 3, "appType": "paid"})", 400},
        {"POST", "/api/stat", "not json", 400},
        {"GET", "/images/articles/77.png", "", 404},
        {"GET", "/api/nothing", "", 404},
    };
    for (const auto& request : cases) {
        SCOPED_TRACE(request.pathAndQuery);
        const auto target = pathOf("appServer") + request.pathAndQuery;
        const auto reply = std::string(request.method) == "GET"
                               ? client()->Get(target)
                               : client()->Post(target, request.body, "application/json");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, request.status);
        const auto body = nlohmann::json::parse(reply->body, nullptr, false);
        // Stops before the lookup below, since indexing a discarded value or an array with a text
        // key throws. As an ASSERT it ends the whole test, so later cases do not run.
        ASSERT_TRUE(body.is_object());
        EXPECT_TRUE(body["error"].is_string());
    }
}

} // namespace
} // namespace tools
