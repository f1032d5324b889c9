#include "Velmora/ReplyText.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ReplyText, ALongTextKeepsTheWholeCharactersThatFit) {
    const struct {
        std::string text;
        std::size_t maximumBytes;
        std::string shown;
    } cases[] = {
        {"short", 5, "short"},
        {"longer", 5, "longe"},
        {"ab\u00e9\u00e9", 4, "ab\u00e9"}, // a two-byte letter is not split
        {"ab\u00e9\u00e9", 3, "ab"},
        {"abe\u0301e\u0301", 5, "abe\u0301"}, // nor a letter from its accent
        {"abe\u0301e\u0301", 4, "ab"},
        {"\U0001F600\U0001F600", 7, "\U0001F600"}, // four-byte characters
        {"\r\nx", 1, ""},                          // a line end is one character
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayedText(c.text, c.maximumBytes), c.shown)
            << c.text << " in " << c.maximumBytes;
    }
}

} // namespace
} // namespace velmora
