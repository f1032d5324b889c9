/*
 * Checks the event values of the diagnostics library with tables of inputs and exact outputs:
 * which category texts count as invalid, how text lists are rendered, and what JSON an event turns
 * into and is read back from. Two nested structs form a small category tree, in which steps
 * through member pointers build up a category path. The last test wraps an event in a record with
 * call-site data and sends that through the same JSON coding.
 */
#include "libs/diagnostics/DebugEvent.hpp"
#include "libs/diagnostics/DebugEventWithMetadata.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <gtest/gtest.h>

namespace lurkwell {
namespace {

TEST(DebugEventCategories, OnlyWholeForbiddenCharactersMakeACategoryInvalid) {
    struct Case {
        // The invalid list keeps the input's order and repeats: "x%" given twice is reported
        // twice, while empty texts pass.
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
        // An event keeps its categories exactly as given, invalid ones included; construction
        // neither rejects nor rewrites them.
        EXPECT_EQ(DebugEvent(DebugEvent::Severity::info, c.categories).categories, c.categories);
    }
}

TEST(DebugEventCategories, ListsAreRenderedAsQuotedEscapedTexts) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{}, "[]"},
        {{"/", "\n", "*", "%"}, R"(["/", "\n", "*", "%"])"},
        {{"it's \"a\"\\b", "\t\r\x01"}, R"(["it\'s \"a\"\\b", "\t\r\u{1}"])"},
    };
    for (const auto& [texts, rendered] : cases) {
        EXPECT_EQ(describeTextList(texts), rendered);
    }
}

TEST(DebugEventCoding, RoundTripsAndLeavesAbsentTextsOut) {
    const DebugEvent event(DebugEvent::Severity::warning, {"a", "b"}, std::nullopt, "42",
                           {{"k", tamblin::JSONValue(1)}});
    const std::string text = sys::JSONEncoder().encodeToString(event);
    // The comparison is on exact text, so it also pins the alphabetical key order and the missing
    // "description" key.
    EXPECT_EQ(text,
              R"({"categories":["a","b"],"errorCode":"42","info":{"k":1},"severity":"warning"})");
    EXPECT_EQ(sys::JSONDecoder().decode<DebugEvent>(text), event);
}

TEST(DebugEventCoding, SeverityTextIsExactAndNullTextsReadAsAbsent) {
    // The category "a/b" holds a forbidden character and still decodes: reading applies no
    // category check.
    const auto decoded = sys::JSONDecoder().decode<DebugEvent>(
        R"({"severity":"critical","categories":["a/b"],"info":{},"description":null})");
    EXPECT_EQ(decoded.severity, DebugEvent::Severity::critical);
    EXPECT_EQ(decoded.description, std::nullopt);
    EXPECT_THROW(sys::JSONDecoder().decode<DebugEvent>(
                     R"({"severity":"Critical","categories":[],"info":{}})"),
                 sys::DecodingError);
}

struct NetworkCategory {
    std::string category = "network";
    SimpleCategory upload{"upload"};
};
struct RootCategory {
    std::string category = "lurkwell";
    NetworkCategory network;
};

TEST(DebugEventCategoryPaths, MemberStepsAddOneTextEach) {
    const CategoriesPathUpTo<RootCategory> root(RootCategory{});
    EXPECT_EQ(root.categories(), std::vector<std::string>{"lurkwell"});
    const auto upload = root.member(&RootCategory::network).member(&NetworkCategory::upload);
    EXPECT_EQ(upload.categories(), (std::vector<std::string>{"lurkwell", "network", "upload"}));
    EXPECT_EQ(DebugEvent(DebugEvent::Severity::info, upload).categories, upload.categories());
}

TEST(DebugEventWithMetadata, TheCallSiteReplacesInfoKeysAndTheRecordRoundTrips) {
    // The key "line" collides with the call site's own, so the number 7 gives way to the text
    // "42". Keys are compared by exact case, which is why "File" survives next to "file".
    const DebugEvent event(DebugEvent::Severity::error, {"a"}, "d", std::nullopt,
                           {{"line", 7}, {"File", "kept"}});
    const DebugEventWithMetadata stored(event, sys::UUID(), sys::Date::fromUnix(1700000000.5),
                                        "Lib/File", "run()", 42);
    EXPECT_EQ(stored.info.at("line"), tamblin::JSONValue("42"));
    EXPECT_EQ(stored.info.at("file"), tamblin::JSONValue("Lib/File"));
    EXPECT_EQ(stored.info.at("File"), tamblin::JSONValue("kept"));
    EXPECT_EQ(stored.createdAt, 1700000000.5);
    const std::string text = sys::JSONEncoder().encodeToString(stored);
    EXPECT_EQ(text.find("errorCode"), std::string::npos);
    EXPECT_EQ(sys::JSONDecoder().decode<DebugEventWithMetadata>(text), stored);
    // The id is not a UUID text, so decoding throws instead of making up an id.
    EXPECT_THROW(sys::JSONDecoder().decode<DebugEventWithMetadata>(
                     R"({"id":"nope","severity":"info","categories":[],"info":{},"createdAt":1})"),
                 sys::DecodingError);
}

} // namespace
} // namespace lurkwell
