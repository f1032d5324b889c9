/*
 * Checks that Logger forwards to the closures it is built from: one receives each message with its
 * category, type and place of call, the other receives level changes. The first test records both
 * streams and compares them. The death test shows that fatal ends the program even on a logger
 * that ignores everything else.
 */
#include "libs/foundation/Logger.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace tamblin {
namespace {

struct Entry {
    std::string message;
    std::optional<std::string> category;
    sys::LogType type;
    // Owns its text, because the log function receives file and function as string views that may
    // not outlive the call.
    std::string file;
    std::string function;
    int line;
};

TEST(Logger, HandsEachMessageWithItsCallerToTheLogFunction) {
    std::vector<Entry> entries;
    std::vector<LogLevel> levels;
    const Logger logger{
        [&](const std::string& message, const std::optional<std::string>& category,
            sys::LogType type, std::string_view file, std::string_view function, int line) {
            entries.push_back(
                {message, category, type, std::string(file), std::string(function), line});
        },
        [&](LogLevel level) { levels.push_back(level); },
    };
    // Holds the line number of the error call, so that call must stay on the very next line.
    const int line = __LINE__ + 1;
    logger.error("m");
    logger.debug("d", "net");
    logger.info("i");
    logger.setLogLevel(LogLevel::debug);

    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].message, "m");
    EXPECT_FALSE(entries[0].category.has_value());
    EXPECT_EQ(entries[0].type, sys::LogType::error);
    EXPECT_EQ(entries[0].file, __FILE__);
    // Only searched for a part of the test's name, since the full spelling of a function name is
    // up to the compiler.
    EXPECT_NE(entries[0].function.find("HandsEachMessage"), std::string::npos);
    EXPECT_EQ(entries[0].line, line);
    EXPECT_EQ(entries[1].category, "net");
    EXPECT_EQ(entries[1].type, sys::LogType::debug);
    EXPECT_EQ(entries[2].type, sys::LogType::info);
    EXPECT_EQ(levels, std::vector<LogLevel>{LogLevel::debug});
}

TEST(LoggerDeathTest, FatalStopsEvenANoopLogger) {
    const Logger logger = Logger::noop("Legal", LogLevel::error);
    logger.info("ignored");
    logger.setLogLevel(LogLevel::info);
    EXPECT_DEATH(logger.fatal("broken invariant"), "broken invariant.*Tamblin/Logger");
}

} // namespace
} // namespace tamblin
