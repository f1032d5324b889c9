/*
 * Tests the ad service mostly from outside: the fixture writes a configuration file, starts the
 * program on it and checks its HTTP answers. Each test starts its own service, so counts, request
 * log and generator begin afresh. The last test calls parseConfiguration directly, to see which
 * exception a faulty configuration raises, and then checks that the program refuses to start with
 * one.
 */
#include "system/nettesting/ServiceProcess.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "tools/ad_service/AdService.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace tools {
namespace {

using sys::net::testing::ServiceProcess;

// "always" has no fill_rate and so gets the default 1, while "never" has a creative but rate 0.
// "broken" needs no creatives, because the error is decided before the fill. "half" is the one
// unit whose answers depend on the seed.
const nlohmann::json configuration = {
    {"units",
     {{"always",
       {{"format", "banner"},
        {"creatives", {"banner-320x50.png"}},
        {"network", "Test Net"},
        {"creative_id", "c-1"},
        {"revenue", 0.25},
        {"currency", "EUR"}}},
      {"never", {{"format", "banner"}, {"fill_rate", 0}, {"creatives", {"banner-320x50.png"}}}},
      {"broken",
       {{"format", "interstitial"},
        {"error_rate", 1},
        {"error_code", 3},
        {"error_message", "Server down"}}},
      {"half", {{"fill_rate", 0.5}, {"creatives", {"mrec-300x250.jpg"}}}}}},
    {"bidders",
     {{"slot-a", {{"bid_rate", 1}, {"keyword", "amzn_b=1"}, {"price", 0.5}}},
      {"slot-none", {{"bid_rate", 0}}}}}};

class AdServiceTests : public ::testing::Test {
protected:
    std::unique_ptr<ServiceProcess> start(std::uint64_t seed = 1) {
        const auto file = folder.path() / "ads.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the program reads it.
        std::ofstream(file) << configuration.dump();
        return std::make_unique<ServiceProcess>(
            AD_SERVICE_PROGRAM,
            std::vector<std::string>{"--config", file.string(), "--creatives", AD_SERVICE_CREATIVES,
                                     "--seed", std::to_string(seed)});
    }
    static nlohmann::json get(httplib::Client& client, const std::string& path,
                              int expectedStatus = 200) {
        const auto result = client.Get(path);
        EXPECT_TRUE(result) << path;
        // EXPECT_TRUE records a failed connection but goes on, so this return keeps the missing
        // result from being dereferenced.
        if (!result) {
            return {};
        }
        EXPECT_EQ(result->status, expectedStatus) << path << ": " << result->body;
        return nlohmann::json::parse(result->body, nullptr, false); // a 404 of no route is empty
    }

    sys::testing::TemporaryFolder folder{"ad-service"};
};

TEST_F(AdServiceTests, FillServesACreativeAndCountsWhatTheUnitReceived) {
    const auto service = start();
    httplib::Client client(service->baseURL());
    const nlohmann::json ad =
        get(client, "/v1/ad?unit=always&format=banner&width=320&height=50&keywords=k1&extra.tag=x");
    ASSERT_TRUE(ad.at("filled").get<bool>());
    EXPECT_EQ(ad.at("network"), "Test Net");
    EXPECT_EQ(ad.at("creative_id"), "c-1");
    EXPECT_EQ(ad.at("revenue"), 0.25);
    EXPECT_EQ(ad.at("currency"), "EUR");
    const auto creative = client.Get(ad.at("creative").get<std::string>());
    ASSERT_TRUE(creative);
    EXPECT_EQ(creative->get_header_value("Content-Type"), "image/png");
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(creative->body.substr(1, 3), "PNG");

    const std::string adID = ad.at("ad_id");
    // The repeated impression carries the same ad_id and still counts, which gives the 2 expected
    // below.
    for (const char* event : {"impression", "impression", "click"}) {
        const auto result = client.Post(std::string("/v1/") + event + "?unit=always&ad_id=" + adID);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
    }
    const nlohmann::json received = get(client, "/control/units/always");
    EXPECT_EQ(received.at("impressions"), 2);
    EXPECT_EQ(received.at("clicks"), 1);
    // Just the ad request is kept here; the creative's download and the three events are not.
    ASSERT_EQ(received.at("requests").size(), 1u);
    EXPECT_EQ(received.at("requests")[0].at("keywords"), "k1");
    EXPECT_EQ(received.at("requests")[0].at("extra.tag"), "x");
    // Each request is logged on arrival, before its answer: the log's own request comes last.
    const nlohmann::json log = get(client, "/control/requests");
    // One ad, one creative, three events, the unit's control request and this one make 7.
    ASSERT_EQ(log.size(), 7u) << log.dump();
    EXPECT_EQ(log[5], "GET /control/units/always");
    EXPECT_EQ(log[6], "GET /control/requests");
}

TEST_F(AdServiceTests, NoFillErrorsAndBadRequests) {
    const auto service = start();
    httplib::Client client(service->baseURL());
    const nlohmann::json none = get(client, "/v1/ad?unit=never&format=banner");
    EXPECT_FALSE(none.at("filled").get<bool>());
    EXPECT_EQ(none.at("error").at("code"), 204);
    const nlohmann::json broken = get(client, "/v1/ad?unit=broken&format=interstitial");
    EXPECT_EQ(broken.at("error"), (nlohmann::json{{"code", 3}, {"message", "Server down"}}));

    // 404 stands for a name that is not known, 400 for a missing or malformed item; "-5" is a
    // number but a negative one. The %2F decodes to a slash, so that path has one segment too many
    // for the creatives route and matches none.
    const std::vector<std::pair<std::string, int>> bad{
        {"/v1/ad?unit=unknown&format=banner", 404},
        {"/v1/ad?unit=always", 400},
        {"/v1/ad?unit=always&format=banner&width=wide", 400},
        {"/v1/ad?unit=always&format=banner&height=-5", 400},
        {"/v1/bid?slot=unknown&type=0", 404},
        {"/v1/bid?slot=slot-a&type=x", 400},
        {"/creatives/..%2Fad_service.json", 404},
        {"/creatives/leaderboard-728x90.png", 404}, // committed, yet no unit names it
    };
    for (const auto& [path, status] : bad) {
        get(client, path, status);
    }
    // Bid rates of 1 and 0 are decided without the generator, so both answers hold for any seed.
    EXPECT_EQ(get(client, "/v1/bid?slot=slot-a&type=3"),
              (nlohmann::json{{"bid", true}, {"keyword", "amzn_b=1"}, {"price", 0.5}}));
    EXPECT_EQ(get(client, "/v1/bid?slot=slot-none&type=0"), (nlohmann::json{{"bid", false}}));
}

TEST_F(AdServiceTests, ControlChangesAUnit) {
    const auto service = start();
    httplib::Client client(service->baseURL());
    // The body replaces the entry of "never" as a whole, so members left out here return to their
    // defaults.
    const nlohmann::json filling = {{"fill_rate", 1}, {"creatives", {"mrec-300x250.jpg"}}};
    const auto changed = client.Put("/control/units/never", filling.dump(), "application/json");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_TRUE(get(client, "/v1/ad?unit=never&format=mrec").at("filled").get<bool>());

    const nlohmann::json missing = {{"creatives", {"nowhere.png"}}};
    const auto refused = client.Put("/control/units/never", missing.dump(), "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    // Still filled: the refused body threw in parseUnit, before setUnit could replace the entry.
    EXPECT_TRUE(get(client, "/v1/ad?unit=never&format=mrec").at("filled").get<bool>());
}

TEST_F(AdServiceTests, TheSeedRepeatsFillDecisions) {
    // Each call starts a new service, which puts the generator back to the start of the seed's
    // sequence.
    const auto decisions = [this](std::uint64_t seed) {
        const auto service = start(seed);
        httplib::Client client(service->baseURL());
        std::string filled;
        // With error_rate 0 and fill_rate 0.5 each request takes exactly one number, so the string
        // shows 24 draws in a row.
        for (int i = 0; i < 24; ++i) {
            filled +=
                get(client, "/v1/ad?unit=half&format=mrec").at("filled").get<bool>() ? '1' : '0';
        }
        return filled;
    };
    const std::string first = decisions(7);
    EXPECT_EQ(decisions(7), first);
    // A service that gave one constant answer would also repeat itself, so both outcomes must
    // occur.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

TEST(AdServiceConfigurationTests, AMissingCreativeStopsTheStartNamingIt) {
    const nlohmann::json json = {{"units", {{"u", {{"creatives", {"gone.png"}}}}}}};
    try {
        AdService::parseConfiguration(json, AD_SERVICE_CREATIVES);
        FAIL() << "accepted a missing creative";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("gone.png"), std::string::npos);
    }
    // 1.5 is a number and passes the check of the kind, so it is the range check in rate that must
    // throw.
    for (const char* rateKey : {"fill_rate", "error_rate"}) {
        const nlohmann::json outOfRange = {{"units", {{"u", {{rateKey, 1.5}}}}}};
        EXPECT_THROW(AdService::parseConfiguration(outOfRange, AD_SERVICE_CREATIVES),
                     std::runtime_error);
    }
    // a member of the wrong kind is refused naming the unit or slot and the member
    for (const nlohmann::json& wrongKind :
         {nlohmann::json{{"units", {{"u", {{"fill_rate", "all"}}}}}},
          nlohmann::json{{"units", {{"u", {{"creatives", "banner.png"}}}}}},
          nlohmann::json{{"units", {{"u", {{"latency_ms", 1.5}}}}}},
          nlohmann::json{{"bidders", {{"s", {{"price", "high"}}}}}},
          nlohmann::json{{"units", {"u"}}}, nlohmann::json::array()}) {
        try {
            AdService::parseConfiguration(wrongKind, AD_SERVICE_CREATIVES);
            ADD_FAILURE() << "accepted " << wrongKind.dump();
        } catch (const std::runtime_error& error) {
            // The JSON library puts "json.exception" in its messages, so this also catches its
            // text passed on inside a runtime_error. Its own types derive from std::exception and
            // land in the handler below, which has to come second because it would take
            // runtime_error as well.
            EXPECT_EQ(std::string(error.what()).find("json.exception"), std::string::npos)
                << error.what();
        } catch (const std::exception& error) {
            ADD_FAILURE() << wrongKind.dump()
                          << " refused with the library's error: " << error.what();
        }
    }
    // The same fault seen from the program: it leaves with status 1 before it prints its address,
    // and the helper is expected to report that by throwing.
    sys::testing::TemporaryFolder folder{"ad-service"};
    std::ofstream(folder.path() / "bad.json") << json.dump();
    EXPECT_THROW(
        ServiceProcess(AD_SERVICE_PROGRAM, {"--config", (folder.path() / "bad.json").string()}),
        std::runtime_error);
}

} // namespace
} // namespace tools
