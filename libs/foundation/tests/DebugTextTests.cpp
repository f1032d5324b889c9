/*
 * Checks that text is put in double quotes with its special characters escaped, and that other
 * Unicode text is left as it is.
 */
#include "libs/foundation/DebugText.hpp"

#include <gtest/gtest.h>

namespace tamblin {
namespace {

TEST(DebugText, QuotesAndEscapesLikeThePlatformsDebugText) {
    using namespace std::string_literals;
    // The s suffix keeps the text after the embedded nul, which a plain literal would lose. Other
    // control characters become hexadecimal without leading zeros.
    const std::pair<std::string, const char*> cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"it's", R"("it\'s")"},
        {"back\\slash", R"("back\\slash")"},
        {"a\tb\nc\rd", R"("a\tb\nc\rd")"},
        {"nul\0end"s, R"("nul\0end")"},
        {"\x01\x1F\x7F", R"("\u{1}\u{1F}\u{7F}")"},
        {"caf\u00e9 \u2215 \U0001F600", "\"caf\u00e9 \u2215 \U0001F600\""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(debugQuoted(text), expected) << text;
    }
}

} // namespace
} // namespace tamblin
