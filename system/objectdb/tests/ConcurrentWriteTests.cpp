#include "system/objectdb/tests/TestRecords.hpp"
#include "system/testing/ObeyingFilePermissions.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sys::objectdb::testing {
namespace {

// A lock timeout far below the time the other writers hold the file: writers that waited on it
// would fail at once, so every commit that lands shows that writers take turns instead.
Configuration shortWaits(const std::filesystem::path& file) {
    auto config = configuration(file);
    config.lockTimeout = std::chrono::milliseconds(20);
    return config;
}

// Adds `count` entries, one write transaction each, through a handle of its own (opened while
// the others write); answers how many failed.
int writeEntries(const std::filesystem::path& file, const std::string& prefix, int count) {
    int failures = 0;
    try {
        auto database = Database::open(shortWaits(file));
        for (int i = 0; i < count; ++i) {
            try {
                database.write([&] {
                    Entry entry(prefix + std::to_string(i), Date{double(i)});
                    database.add(entry);
                });
            } catch (const DatabaseError&) {
                ++failures;
            }
        }
    } catch (const DatabaseError&) {
        failures = count;
    }
    return failures;
}

TEST(ConcurrentWrites, WritersOnSeveralThreadsTakeTurnsAndEveryCommitLands) {
    struct Case {
        int threads;
        int writesEach;
    };
    for (const Case testCase : {Case{2, 1000}, Case{4, 300}}) {
        SCOPED_TRACE(std::to_string(testCase.threads) + " threads");
        TemporaryFolder folder;
        const auto file = folder.path() / "default.db";
        Database::open(configuration(file));

        std::atomic<int> failures{0};
        std::atomic<bool> writing{true};
        std::vector<std::thread> threads;
        for (int t = 0; t < testCase.threads; ++t) {
            threads.emplace_back([&, t] {
                failures += writeEntries(file, std::to_string(t) + "-", testCase.writesEach);
            });
        }
        // Opens meanwhile check and read the file; the writers cannot starve them.
        std::thread opener([&] {
            while (writing) {
                try {
                    (void)Database::open(shortWaits(file)).objects<Entry>().size();
                } catch (const DatabaseError& error) {
                    ADD_FAILURE() << error.what();
                    return;
                }
            }
        });
        for (auto& thread : threads) {
            thread.join();
        }
        writing = false;
        opener.join();

        EXPECT_EQ(failures, 0);
        EXPECT_EQ(Database::open(configuration(file)).objects<Entry>().size(),
                  std::size_t(testCase.threads * testCase.writesEach));
    }
}

TEST(ConcurrentWrites, WritersInSeveralProcessesTakeTurnsAndEveryCommitLands) {
    constexpr int processes = 3;
    constexpr int writesEach = 200;
    TemporaryFolder folder;
    const auto file = folder.path() / "default.db";
    Database::open(configuration(file));
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::_exit(writeEntries(file, std::to_string(p) + "-", writesEach) == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    EXPECT_EQ(writeEntries(file, "parent-", writesEach), 0);
    for (const pid_t child : children) {
        int result = 0;
        ASSERT_EQ(::waitpid(child, &result, 0), child);
        EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
    }
    EXPECT_EQ(Database::open(configuration(file)).objects<Entry>().size(),
              std::size_t((processes + 1) * writesEach));
}

// One thread that writes through one handle and opens a write through another would wait for
// itself: the second write fails at once instead.
TEST(ConcurrentWrites, ASecondWriteOfTheSameThreadThroughAnotherHandleFailsAtOnce) {
    TemporaryFolder folder;
    const auto file = folder.path() / "default.db";
    auto first = Database::open(configuration(file));
    auto second = Database::open(configuration(file));
    first.write([&] {
        try {
            second.write([] {});
            ADD_FAILURE() << "wrote";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.code(), DatabaseError::Code::locked);
        }
    });
    Entry entry("after", Date{1});
    second.write([&] { second.add(entry); });
    EXPECT_EQ(first.objects<Entry>().size(), 1u);
}

// A folder the app may not write to, holding a file it may write to: no journal or lock file
// could be made there, so the open says so, not the first write.
TEST(ConcurrentWrites, AFileInAFolderThatCannotBeWrittenIsReadOnlyAtOpen) {
    TemporaryFolder folder;
    const auto inner = folder.path() / "documents";
    std::filesystem::create_directory(inner);
    const auto file = inner / "default.db";
    {
        auto database = Database::open(configuration(file));
        Entry entry("x", Date{1});
        database.write([&] { database.add(entry); });
    }
    std::filesystem::permissions(inner, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_exec);
    try {
        sys::testing::runObeyingFilePermissions([&] { Database::open(configuration(file)); });
        ADD_FAILURE() << "opened";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), DatabaseError::Code::readOnly) << error.what();
    }
    std::filesystem::permissions(inner, std::filesystem::perms::owner_all);
    EXPECT_EQ(Database::open(configuration(file)).objects<Entry>().size(), 1u);
}

} // namespace
} // namespace sys::objectdb::testing
