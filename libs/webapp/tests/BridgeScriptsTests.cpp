/*
 * Compares the scripts built for the web view with their exact text, first for plain names and
 * ids, then for a table of strings put through the literal escaping.
 */
#include "libs/webapp/Implementation/Bridge/BridgeScripts.hpp"

#include <gtest/gtest.h>

namespace wirelet {
namespace {

TEST(WireletBridgeScripts, PlainNamesAndIdsReadAsTheyAre) {
    EXPECT_EQ(
        nativeCallScript("evaluateTrigger", "\"appOpen\"", "0F8B2C1E-6D2A-4B7E-9C1A-3E5F7A9B1C2D"),
        "executeWebFunction('evaluateTrigger', \"appOpen\", "
        "'0F8B2C1E-6D2A-4B7E-9C1A-3E5F7A9B1C2D');");
    // The answer's JSON goes in unquoted, as an object literal; only the id becomes a string
    // literal.
    EXPECT_EQ(nativeResponseScript("web-7", R"({"type":"success"})"),
              R"(handleNativeResponse('web-7', {"type":"success"});)");
}

TEST(WireletBridgeScripts, TextThatCouldEndTheLiteralIsEscaped) {
    struct Case {
        std::string text;
        std::string literal;
    };
    const std::vector<Case> cases{
        {"it's", R"('it\'s')"},
        {"a\\b", R"('a\\b')"},
        {"\"q\"", R"('\"q\"')"},
        {"line\nbreak\r", R"('line\u000abreak\u000d')"},
        {std::string("nul\0x", 5), R"('nul\u0000x')"},
        {"sep\u2028par\u2029", R"('sep\u2028par\u2029')"},
        {"</script>", R"('\u003c/script\u003e')"},
        {"caf\u00e9 \U0001F600", "'caf\u00e9 \U0001F600'"},
        {"'); alert(1); ('", R"('\'); alert(1); (\'')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(javaScriptStringLiteral(c.text), c.literal);
    }
}

} // namespace
} // namespace wirelet
