/*
 * Checks the debug event that trackCustomTriggerSource sends for a trigger's source. The test puts
 * its own closure in the client's track member and compares the recorded event and call site.
 */
#include "Velmora/Wirelet/WireletDebugTracking.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(WireletDebugTracking, RecordsTheSourceOfACustomTrigger) {
    lurkwell::Lurkwell lurkwell = lurkwell::Lurkwell::noop();
    std::vector<lurkwell::DebugEvent> events;
    std::string site;
    // Replaces the no-op client's tracking. The closure writes to the locals above by reference,
    // so it must not be called after the test ends.
    lurkwell.track = [&](const lurkwell::DebugEvent& event, const std::string& file,
                         const std::string& function, std::uint64_t line) {
        events.push_back(event);
        site = file + " " + function + " " + std::to_string(line);
    };
    trackCustomTriggerSource(lurkwell, "history");
    // An ASSERT, because the lines below index the first event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].categories,
              (std::vector<std::string>{"wirelet", "evaluate_custom_trigger"}));
    EXPECT_EQ(events[0].description, "Ardeno is evaluating a custom trigger.");
    EXPECT_EQ(events[0].info.at("source"), tamblin::JSONValue("history"));
    // The site is file, function and line joined by spaces. It is a fixed text, not the position
    // of the C++ call.
    EXPECT_EQ(site, "Velmora/Wirelet/Wirelet+DebugTracking trackCustomTriggerSource(source:) 17");
}

} // namespace
} // namespace velmora
