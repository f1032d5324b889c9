/*
 * Compares hand-written scanners with the regular expressions they stand in for, on many short
 * random texts. Each text goes through the scanner and through the pattern, and the two results
 * must be equal; the pattern is the definition of what is right. The texts are glued together from
 * pieces that matter to the patterns, and counters make sure that enough of them match for the
 * comparison to mean something. A last test compares the scanner's idea of a blank with the
 * pattern language's, character by character.
 */
#include "Velmora/Solving/ConstructScanner.hpp"
#include "Velmora/Solving/ParserUtilities.hpp"
#include "Velmora/Solving/TextOperations.hpp"
#include "system/foundation/RegularExpression.hpp"

#include <array>
#include <gtest/gtest.h>
#include <random>

namespace {

using velmora::ConstructScanner;
using velmora::ParserUtilities;

// The backtracking patterns whose matches the scanners find in linear time.
constexpr std::string_view sumPattern =
    R"((sum)([_]?[\(]?)([^=]*)([=]?)([^\s\^\)]*)(\)[\^]?)([^\s]*))";
// The text before the arrow may hold no minus, so "lim_(x-1->2)" does not match: the third group
// stops at the first minus, where "->" does not follow.
constexpr std::string_view limitRightPattern = R"((lim_)(\()([^-]*)(->)([^\)]*)(\))([\s\S]*))";
constexpr std::string_view limitLeftPattern = R"((lim_)(\()([^<]*)(<-)([^\)]*)(\))([\s\S]*))";
constexpr std::string_view rootIndexPattern = R"((\\sqrt)([ ]*\[)([^\]]*)(\])([\s\S]*))";
// Between the equals sign and the caret no blank may stand: "sum_(n=1^" matches, with nothing
// after the caret, but "sum_(n= 1^" does not.
constexpr std::string_view sumHeadPattern = R"((sum_\([^=]*=[^\s\^]*\^[^\s\(]*))";

// Short texts made of the pieces the patterns care about, in every order.
std::vector<std::string> pieceTexts() {
    // Whole tokens stand beside their own fragments, so that near misses such as "sum" without
    // "_(" turn up as well as complete constructs. The no-break space and the accented letter take
    // two bytes each.
    const std::vector<std::string> pieces = {
        "sum", "sum_(", "_", "(", ")", "=", "^",  " ",  "x",      "1",      "lim_(",  "->",
        "<-",  "-",     "<", ">", "[", "]", "\t", "\n", "\u00A0", "\u00E9", "\\sqrt",
    };
    // The fixed seed gives the same texts on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(12);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    // A length of 0 is allowed, so the empty text is tested too.
    std::uniform_int_distribution<int> length(0, 12);
    std::vector<std::string> texts;
    for (int count = 0; count < 30000; ++count) {
        std::string text;
        for (int index = length(random); index > 0; --index) {
            text += pieces[piece(random)];
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

std::vector<std::string> patternGroups(std::string_view pattern, const std::string& text) {
    return ParserUtilities::shared().regexMatches(pattern, text).value();
}

// The check fed the text one character at a time, as the parser's reading feeds it.
bool holdsSumHead(std::string_view text) {
    ConstructScanner::SumHeadCheck check;
    for (std::size_t position = 0; position < text.size();) {
        // Steps by whole characters, not bytes, so a two-byte letter reaches the check in one
        // piece.
        const std::size_t next = position + velmora::text::characterLength(text, position);
        // The check gets the new character and the text up to and including it: for "sum" the
        // second call passes "u" and "su".
        check.append(text.substr(position, next - position), text.substr(0, next));
        position = next;
    }
    return check.complete();
}

TEST(ConstructScanner, TellsATextWithOneConstructMatch) {
    // "integ" is a beginning that never completes the keyword by itself, and "\xff" is a byte that
    // no valid UTF-8 text contains, so the checks must agree with the patterns on broken text as
    // well.
    const std::vector<std::string> pieces = {"integral", "integ", "^", "_", "(",    ")",
                                             "{",        "}",     "x", " ", "\xff", "\u00E9"};
    constexpr std::string_view powerPattern = R"((\^)([^\{\(]*)([\(]?[\{]?)([^\}\)]*)([\}]?[\)]?))";
    constexpr std::string_view integralPattern = R"((integral)([_]?)([^\^]*)([\^]?)([^\)]*[\)]?))";
    const auto holdsOneMatch = [](std::string_view pattern, const std::string& text) {
        // Both patterns have five groups and the groups of all matches come in one list, so a size
        // of 5 means one match; none gives 0 and two give 10.
        return patternGroups(pattern, text).size() == 5;
    };
    std::mt19937 random(24);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 10);
    std::array<int, 2> single{};
    for (int count = 0; count < 20000; ++count) {
        std::string text;
        for (int index = length(random); index > 0; --index) {
            text += pieces[piece(random)];
        }
        const bool power = ConstructScanner::holdsOnePowerMatch(text);
        const bool integral = ConstructScanner::holdsOneIntegralMatch(text);
        ASSERT_EQ(power, holdsOneMatch(powerPattern, text)) << "text: " << text;
        ASSERT_EQ(integral, holdsOneMatch(integralPattern, text)) << "text: " << text;
        // A bool adds 0 or 1, so this counts the texts with exactly one match.
        single[0] += power;
        single[1] += integral;
    }
    // The texts reach both answers of both checks.
    EXPECT_GT(single[0], 100);
    // With 20000 texts, fewer than 19900 hits leave more than 100 texts where the answer was no.
    EXPECT_LT(single[0], 19900);
    EXPECT_GT(single[1], 100);
    EXPECT_LT(single[1], 19900);
}

TEST(ConstructScanner, FindsWhatThePatternsMatch) {
    // How many texts each pattern matched: the texts must reach every pattern's matches.
    std::array<int, 4> matched{};
    for (const auto& text : pieceTexts()) {
        const auto sum = ConstructScanner::sumGroups(text);
        ASSERT_EQ(sum, patternGroups(sumPattern, text)) << "text: " << text;
        matched[0] += !sum.empty();
        matched[1] += !ConstructScanner::limitGroups(text, "->").empty();
        matched[2] += !ConstructScanner::rootIndexGroups(text).empty();
        // The check gives only yes or no, so it is counted directly, while the others count when
        // their group list is not empty.
        matched[3] += holdsSumHead(text);
        ASSERT_EQ(ConstructScanner::limitGroups(text, "->"), patternGroups(limitRightPattern, text))
            << "text: " << text;
        ASSERT_EQ(ConstructScanner::limitGroups(text, "<-"), patternGroups(limitLeftPattern, text))
            << "text: " << text;
        ASSERT_EQ(ConstructScanner::rootIndexGroups(text), patternGroups(rootIndexPattern, text))
            << "text: " << text;
        ASSERT_EQ(holdsSumHead(text), ParserUtilities::shared().hasMatch(sumHeadPattern, text))
            << "text: " << text;
    }
    // Equal results prove little if both sides find nothing, so more than 20 of the 30000 texts
    // must match in each counted kind.
    for (const int count : matched) {
        EXPECT_GT(count, 20);
    }
}

TEST(ConstructScanner, BlanksAreThePatternLanguagesBlanks) {
    const auto blank = sys::RegularExpression::compile(R"(\s)").value();
    // Starts at 1 and stops below U+3100, which takes in the ideographic space U+3000 and needs at
    // most three UTF-8 bytes.
    for (char32_t character = 1; character < 0x3100; ++character) {
        if (character >= 0xD800 && character < 0xE000) {
            continue;
        }
        std::string text;
        const char32_t c = character;
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two-byte UTF-8: five bits go in the first byte and six in the second, so U+00A0
            // becomes C2 A0.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three-byte UTF-8 splits the number into 4, 6 and 6 bits: U+2028 becomes E2 80 A8.
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
        EXPECT_EQ(ConstructScanner::isPatternBlank(character), blank.hasNonEmptyMatch(text))
            << "character " << static_cast<unsigned>(character);
    }
}

} // namespace
