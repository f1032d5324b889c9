/*
 * Checks formatString, which puts typed arguments into a format and copies to the output,
 * unchanged, each directive it does not know or has no fitting argument for. A table of formats
 * covers the conversions, and a last test shows that inserted text is not scanned again.
 */
#include "system/foundation/StringFormat.hpp"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace sys {
namespace {

struct FormatCase {
    const char* format;
    std::vector<FormatArgument> arguments;
    const char* expected;
};

TEST(StringFormat, WritesOnlyTheConversionsItKnowsAndEachArgumentOnce) {
    const Locale locale{"en_US"};
    // In "%1$@ and %@" the numbered directive uses up the only argument, so the plain one stays as
    // written. A C string ends at its first NUL, which leaves "Ad" of the six bytes, and a byte
    // that is not UTF-8 becomes a replacement character.
    const std::vector<FormatCase> cases{
        {"Valid from %@.", {FormatArgument::object("May 1, 2024")}, "Valid from May 1, 2024."},
        {"Valid from %1$@.", {FormatArgument::object("today")}, "Valid from today."},
        {"%@ %@ %s %n %d %%", {FormatArgument::object("X")}, "X %@ %s %n %d %"},
        {"%1$@ and %@", {FormatArgument::object("X")}, "X and %@"},
        {"no argument %@", {}, "no argument %@"},
        {"100%% sure", {}, "100% sure"},
        {"trailing %", {}, "trailing %"},
        {"%ld years", {FormatArgument::integer(3)}, "3 years"},
        {"%d / %ld", {FormatArgument::integer(-2), FormatArgument::integer(5)}, "-2 / 5"},
        {"%2$@ then %1$@", {FormatArgument::object("a"), FormatArgument::object("b")}, "b then a"},
        {"%0$@ %99$@", {FormatArgument::object("a")}, "%0$@ %99$@"},
        {"%d of a text", {FormatArgument::object("7")}, "%d of a text"},
        {"%@ of a number", {FormatArgument::integer(7)}, "%@ of a number"},
        {"%s ads", {FormatArgument::cString(std::string("Ad\0Kit", 6))}, "Ad ads"},
        {"%s", {FormatArgument::cString("Caf\xc3\xa9 \xff")}, "Caf\xc3\xa9 \xef\xbf\xbd"},
        {"%.2f %x %lld %", {FormatArgument::integer(1)}, "%.2f %x %lld %"},
    };
    for (const FormatCase& item : cases) {
        EXPECT_EQ(formatString(item.format, locale, item.arguments), item.expected) << item.format;
    }
}

TEST(StringFormat, ValuesThatLookLikeDirectivesAreNotReadAgain) {
    // If the result were read again, the %@ inside the first value would take "two" and the %%
    // would shrink to one sign.
    const std::array arguments{FormatArgument::object("%@ %s %%"), FormatArgument::object("two")};
    EXPECT_EQ(formatString("%@|%@", Locale{"en"}, arguments), "%@ %s %%|two");
}

} // namespace
} // namespace sys
