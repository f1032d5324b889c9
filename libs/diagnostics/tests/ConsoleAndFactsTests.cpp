/*
 * Checks the console client by its printed output, and the facts attached to events by calling
 * their providers. The output is captured from standard output, so the calls between capture and
 * reading must print nothing else.
 */
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/diagnostics/MockableBundle.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace lurkwell {
namespace {

using tamblin::JSONValue;

// getline drops the line ends, and a final newline adds no empty line, so the size equals the
// number of lines printed.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ConsoleClient, PrintsOneLinePerEventIncludingTimedOperations) {
    const Lurkwell client = Lurkwell::console("[app]");
    const DebugEvent event(DebugEvent::Severity::warning, {"net"}, "slow");
    ::testing::internal::CaptureStdout();
    client.track(event, "f", "fn", 1);
    client.failableOperations.trackStarted(event, "7", "f", "fn", 1);
    // The same event and id as in the start above let the completion find its start and report a
    // duration.
    client.failableOperations.trackCompleted(event, "7", "f", "fn", 1);
    client.assertionFailureClosure("odd", "f", 1);
    const auto lines = linesOf(::testing::internal::GetCapturedStdout());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[app] Lurkwell track: " + event.debugDescription());
    EXPECT_NE(lines[1].find("\"net\", \"started\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"failable_operation_duration\""), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "[app] Lurkwell assertionFailureClosure: odd");
    EXPECT_EQ(client.secretMenuHelpers.setupResponseFormatted(), std::nullopt);
}

TEST(ConsoleClient, WaitForPersistenceStopsAfterItsLine) {
    // The threadsafe style runs the death test in a freshly started copy of the test program
    // instead of a bare fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Lurkwell::console("").waitForEventsPersistenceAndCrash("m", "f", 1),
                 "Fatal error");
}

TEST(BundleFacts, BuildNumberReadsOnlyWholeDecimalIntegers) {
    // Both ends of the 64-bit range must be read exactly, while the 20-digit number exceeds the
    // upper end and gives no value instead of a clamped one.
    const struct {
        const char* text;
        std::optional<std::int64_t> number;
    } cases[] = {{"1234", 1234},
                 {"-7", -7},
                 {"+5", 5},
                 {"9223372036854775807", INT64_MAX},
                 {"-9223372036854775808", INT64_MIN},
                 {"1.2.3", std::nullopt},
                 {"", std::nullopt},
                 {"+", std::nullopt},
                 {"12a", std::nullopt},
                 {" 12", std::nullopt},
                 {"12345678901234567890", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(buildNumberFromText(c.text), c.number) << c.text;
    }
}

TEST(BundleFacts, MetaInfoReadsTheFactsWhenAsked) {
    const sys::Bundle bundle(sys::Bundle::InfoDictionary{{"CFBundleVersion", "42"}}, std::nullopt);
    std::string locale = "en";
    const sys::UUID processID = *sys::UUID::fromString("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const ValueProviders info =
        metaEventInfo([&] { return sys::Locale{locale}; },
                      MockableDevice{[] { return tamblin::PlatformName::iPhone13; },
                                     [] { return std::string("17.2"); }},
                      MockableBundle::of(bundle), processID);
    // "en" names a language without a region, hence null.
    EXPECT_EQ(info.at("region")(), JSONValue::null());
    EXPECT_EQ(info.at("locale")(), JSONValue("en"));
    EXPECT_EQ(info.at("device")(), JSONValue("iPhone13"));
    EXPECT_EQ(info.at("os_version")(), JSONValue("17.2"));
    // The bundle's dictionary holds a build number but no version text.
    EXPECT_EQ(info.at("app_version")(), JSONValue::null());
    EXPECT_EQ(info.at("app_build_number")(), JSONValue(42));
    EXPECT_EQ(info.at("process_id")(), JSONValue("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    locale = "de_DE";
    // The same provider that answered null now answers "DE", so the value was not fixed when the
    // map was built.
    EXPECT_EQ(info.at("region")(), JSONValue("DE"));
}

} // namespace
} // namespace lurkwell
