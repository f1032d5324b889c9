/*
 * Exercises the log file, its on/off switch and its rotation on the real file at logPath(). The
 * switches are shared state, so the tests flip them through both the static functions and the
 * shared instance. The fixture removes the files before a test and switches the logger off after
 * it.
 */
#include "platform/device/QeltLogSettings.hpp"
#include "platform/device/TilvLog.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace tilvane {
namespace {

class TilvLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // remove() returns false for a missing file instead of throwing, so a first run gets past
        // this.
        std::filesystem::remove(TilvLog::logPath());
        std::filesystem::remove(TilvLog::logPath().string() + ".1");
    }
    void TearDown() override { TilvLogSettings::setIsEnabled(false); }
};

TEST_F(TilvLogTest, WritesOnlyWhenSwitchedOnButAppendsAlways) {
    EXPECT_EQ(TilvLog::fullLog(), "Empty");
    TilvLog::log("hidden");
    EXPECT_EQ(TilvLog::fullLog(), "Empty");
    TilvLog::writeToLogFile("plain ünïcode");
    EXPECT_EQ(TilvLog::fullLog(), "plain ünïcode\n");

    TilvLogSettings::sharedInstance().setIsEnabledValue(true);
    EXPECT_TRUE(TilvLogSettings::isEnabled());
    ::testing::internal::CaptureStderr();
    TilvLog::log(", ", 1, "a");
    // The first argument is the separator, which gives "1, a"; stderr gets the bare text, while
    // the file puts a prefix before it.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "1, a\n");
    const std::string log = TilvLog::fullLog();
    EXPECT_TRUE(log.ends_with(": 1, a\n")) << log;
}

TEST_F(TilvLogTest, TheQeltSwitchIsOneSharedInstanceApartFromTheLoggers) {
    using qelt::QeltLogSettings;
    EXPECT_FALSE(QeltLogSettings::isEnabled());
    QeltLogSettings::setIsEnabled(true);
    EXPECT_TRUE(QeltLogSettings::sharedInstance().isEnabledValue());
    EXPECT_FALSE(TilvLogSettings::isEnabled());
    TilvLogSettings::setIsEnabled(true);
    QeltLogSettings::sharedInstance().setIsEnabledValue(false);
    EXPECT_FALSE(QeltLogSettings::isEnabled());
    EXPECT_TRUE(TilvLogSettings::isEnabled());
}

TEST_F(TilvLogTest, RotatesAtTheLimitKeepingOnePreviousFile) {
    const std::string line(1000, 'x');
    // Each write adds 1001 bytes with its newline, 1,101,100 in all, enough to force a rotation.
    for (int i = 0; i < 1100; ++i) {
        TilvLog::writeToLogFile(line);
    }
    EXPECT_LE(std::filesystem::file_size(TilvLog::logPath()), TilvLog::maximumFileSize);
    const std::filesystem::path previous = TilvLog::logPath().string() + ".1";
    ASSERT_TRUE(std::filesystem::exists(previous));
    EXPECT_LE(std::filesystem::file_size(previous), TilvLog::maximumFileSize);
    // Rotation waits until the next 1001-byte line no longer fits, so the previous file ends less
    // than one line short of the limit.
    EXPECT_GT(std::filesystem::file_size(previous), TilvLog::maximumFileSize - 1001);
}

} // namespace
} // namespace tilvane
