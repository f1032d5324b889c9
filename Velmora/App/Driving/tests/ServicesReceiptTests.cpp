/*
 * Checks how the counts of the local services are read, found and reported. One sample receipt
 * feeds both the test that decides whether the app's events have arrived and the test of the
 * report's closing lines. Malformed receipts and configurations must give a plain "no", a zero or
 * no URL rather than an exception.
 */
#include "Velmora/App/Driving/RunReport.hpp"
#include "Velmora/App/Driving/ServicesReceipt.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace velmora::driving {
namespace {

// The serving figures are split over two kinds of request so that the report has to add them: 6 +
// 3 = 9 requests and 0.5 + 0.75 = 1.25 s.
const nlohmann::json received{
    {"analytics", {{"events", 30}, {"sessions", 2}, {"batches", 3}, {"signatureFailures", 0}}},
    {"diagnostics", {{"events", 46}, {"batches", 2}, {"setups", 1}}},
    {"serving",
     {{"answers", {{"requests", 6}, {"seconds", 0.5}}},
      {"recognition", {{"requests", 3}, {"seconds", 0.75}}}}}};

TEST(ServicesReceipt, TheAppsEventsCountOnceBothServicesHaveABatch) {
    EXPECT_TRUE(receivedFromTheApp(received));
    for (const auto& [service, name] : std::vector<std::pair<std::string, std::string>>{
             {"analytics", "batches"}, {"analytics", "sessions"}, {"diagnostics", "batches"}}) {
        // A fresh copy for each case leaves just one count at zero, which shows that each of the
        // three is needed by itself.
        auto missing = received;
        missing[service][name] = 0;
        EXPECT_FALSE(receivedFromTheApp(missing)) << service << " " << name;
    }
    // These are a null, an array, a string, and an object whose service is a string instead of an
    // object. None can be indexed down to a count, so the reader has to check the type at each
    // level.
    for (const auto& odd : {nlohmann::json(), nlohmann::json::array(), nlohmann::json("x"),
                            nlohmann::json{{"analytics", "many"}}}) {
        EXPECT_FALSE(receivedFromTheApp(odd)) << odd;
        EXPECT_EQ(receivedCount(odd, "analytics", "events"), 0) << odd;
    }
}

TEST(ServicesReceipt, TheStatusURLIsTheConfigurationsOwnOrNone) {
    sys::testing::TemporaryFolder folder;
    // Each call overwrites the same file. The stream is a temporary that closes at the end of its
    // statement, so the text is on disk before the path is returned.
    const auto write = [&](const std::string& text) {
        const auto file = folder.path() / "services.json";
        std::ofstream(file) << text;
        return file;
    };
    const auto url =
        servicesStatusURL(write(R"({"baseURLs": {"status": "https://127.0.0.1:4443/status"}})"));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString(), "https://127.0.0.1:4443/status");
    // In turn: no base URLs, text that does not parse, a list where an object belongs, and a
    // number where the URL's string belongs.
    for (const char* none :
         {"{}", "not json", R"({"baseURLs": []})", R"({"baseURLs": {"status": 3}})"}) {
        EXPECT_FALSE(servicesStatusURL(write(none))) << none;
    }
    EXPECT_FALSE(servicesStatusURL(folder.path() / "missing.json"));
}

TEST(ServicesReceipt, TheReportEndsWithWhatEachServiceReceived) {
    std::ostringstream text;
    RunReport(text, RunReport::Format::text).servicesReceived(received);
    EXPECT_EQ(text.str(), "The local services received:\n"
                          "  analytics    30 events (2 sessions) in 3 batches with their "
                          "signature checked, 0 refused for it\n"
                          "  diagnostics  46 events in 2 batches after 1 setup calls\n"
                          "  serving      9 requests in 1.25 s of the services' own time\n");
    std::ostringstream lines;
    RunReport(lines, RunReport::Format::jsonLines).servicesReceived(received);
    // The JSON line is the receipt itself with an "event" member added. Comparing parsed values
    // keeps the order of members and the spacing out of the test.
    auto expected = received;
    expected["event"] = "services";
    EXPECT_EQ(nlohmann::json::parse(lines.str()), expected);

    // A null receipt still gives a complete line, with an empty object for each service, so a
    // reader of the lines finds the same three members either way.
    std::ostringstream silent;
    RunReport(silent, RunReport::Format::jsonLines).servicesReceived(nlohmann::json());
    EXPECT_EQ(nlohmann::json::parse(silent.str()),
              (nlohmann::json{{"event", "services"},
                              {"analytics", nlohmann::json::object()},
                              {"diagnostics", nlohmann::json::object()},
                              {"serving", nlohmann::json::object()}}));
}

} // namespace
} // namespace velmora::driving
