#include "libs/diagnostics/DebugEvent.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace lurkwell {
namespace {

TEST(DebugEventCategories, OnlyWholeForbiddenCharactersMakeACategoryInvalid) {
    struct Case {
        std::vector<std::string> categories;
        std::vector<std::string> invalid;
    };
    const Case cases[] = {
        {{}, {}},
        {{"", ""}, {}},
        {{"network", "a/b"}, {"a/b"}},
        {{"x%", "x%"}, {"x%", "x%"}},
        {{"a\r\nb"}, {}}, // carriage return + line feed is one character
        {{"a\nb"}, {"a\nb"}},
        {{"a\xEF\xBC\x85", "b\xE2\x88\x95"}, {}}, // fullwidth percent, division slash
        {{"Setup", "set*up"}, {"set*up"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(invalidCategories(c.categories), c.invalid);
        EXPECT_EQ(DebugEvent(DebugEvent::Severity::info, c.categories).categories, c.categories);
    }
}

TEST(DebugEventCoding, RoundTripsAndLeavesAbsentTextsOut) {
    const DebugEvent event(DebugEvent::Severity::warning, {"a", "b"}, std::nullopt, "42",
                           {{"k", tamblin::JSONValue(1)}});
    const std::string text = sys::JSONEncoder().encodeToString(event);
    EXPECT_EQ(text,
              R"({"categories":["a","b"],"errorCode":"42","info":{"k":1},"severity":"warning"})");
    EXPECT_EQ(sys::JSONDecoder().decode<DebugEvent>(text), event);
}

TEST(DebugEventCoding, SeverityTextIsExactAndNullTextsReadAsAbsent) {
    const auto decoded = sys::JSONDecoder().decode<DebugEvent>(
        R"({"severity":"critical","categories":["a/b"],"info":{},"description":null})");
    EXPECT_EQ(decoded.severity, DebugEvent::Severity::critical);
    EXPECT_EQ(decoded.description, std::nullopt);
    EXPECT_THROW(sys::JSONDecoder().decode<DebugEvent>(
                     R"({"severity":"Critical","categories":[],"info":{}})"),
                 sys::DecodingError);
}

} // namespace
} // namespace lurkwell
