/*
 * Tests which threads may touch an object database file. Two death tests open a file on the main
 * thread and then read or write it from a second thread, expecting the program to stop with the
 * sequence check's message. The last test lets a second thread open, use and drop the file, then
 * opens it again on the main thread.
 */
#include "system/objectdb/tests/TestRecords.hpp"
#include "system/runtime/SequenceChecker.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace sys::objectdb::testing {
namespace {

// A file belongs to the thread that first uses it; handles and results of it read on another
// thread stop the program in builds with sequence checks.
class DatabaseThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the checks the wrong-thread calls would not stop the program, so the death tests
        // would fail.
        if (!SequenceChecker::kEnabled) {
            GTEST_SKIP() << "this build compiles sequence checks away";
        }
        // The threadsafe style starts the test program afresh for the death statement instead of
        // going on in a forked copy.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / "default.db";
};

TEST_F(DatabaseThreadTest, ResultsReadOnAnotherThreadAreFatal) {
    EXPECT_DEATH(
        {
            Database database = Database::open(configuration(file));
            const auto entries = database.objects<Entry>();
            std::thread([&] { (void)entries.size(); }).join();
        },
        "An object database file used from another thread");
}

TEST_F(DatabaseThreadTest, AWriteFromAnotherThreadIsFatal) {
    EXPECT_DEATH(
        {
            Database database = Database::open(configuration(file));
            std::thread([&] {
                database.write([&] {
                    Entry entry("x", Date{1});
                    database.add(entry);
                });
            }).join();
        },
        "An object database file used from another thread");
}

TEST_F(DatabaseThreadTest, AFileOpenedAndUsedOnAnotherThreadStaysUsable) {
    std::thread([&] {
        Database database = Database::open(configuration(file));
        Entry entry("x", Date{1});
        database.write([&] { database.add(entry); });
        EXPECT_EQ(database.objects<Entry>().size(), 1u);
    }).join();
    // The first handle ended with the other thread's function, before join returned, so the main
    // thread can open the file anew.
    Database again = Database::open(configuration(file));
    EXPECT_EQ(again.objects<Entry>().size(), 1u);
}

} // namespace
} // namespace sys::objectdb::testing
