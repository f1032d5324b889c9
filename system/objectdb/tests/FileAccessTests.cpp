#include "system/objectdb/tests/TestRecords.hpp"
#include "system/testing/ObeyingFilePermissions.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace sys::objectdb::testing {
namespace {

// While installed, the default SQLite file system for new connections: the real one, except
// that a connection waiting for a lock runs `onSleep` in place of each pause, so a test can
// let the lock go at the moment the wait begins.
class SleepHook {
public:
    explicit SleepHook(std::function<void()> onSleep)
        : onSleep_(std::move(onSleep))
        , vfs_(*sqlite3_vfs_find(nullptr)) {
        vfs_.pNext = nullptr;
        vfs_.zName = "objectdb-test-sleep-hook";
        vfs_.xSleep = &SleepHook::sleep;
        current = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SleepHook() {
        sqlite3_vfs_unregister(&vfs_);
        current = nullptr;
    }
    SleepHook(const SleepHook&) = delete;
    SleepHook& operator=(const SleepHook&) = delete;

    int sleeps = 0;

private:
    static int sleep(sqlite3_vfs*, int microseconds) {
        ++current->sleeps;
        current->onSleep_();
        return microseconds;
    }

    static inline SleepHook* current = nullptr;
    std::function<void()> onSleep_;
    sqlite3_vfs vfs_;
};

class FileAccessTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / "default.db";
    sqlite3* other = nullptr; // another connection to the file, as another process would hold

    void TearDown() override { sqlite3_close(other); }

    void openOther(const char* sql) {
        sqlite3_open(file.c_str(), &other);
        ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }

    void writeEntry(std::uint64_t version) {
        auto database = Database::open(configuration(file, version));
        Entry entry("x", Date{1});
        database.write([&] { database.add(entry, UpdatePolicy::all); });
    }

    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// A file the app cannot reach is a typed error at open, never taken for a damaged one, and the
// file stays as it was.
TEST_F(FileAccessTest, UnreachableFileGivesItsErrorAtOpenAndStaysAsItWas) {
    using std::filesystem::perms;
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::uint64_t version;
        DatabaseError::Code expected;
    };
    const std::vector<Case> cases{
        {"unreadable", [&] { std::filesystem::permissions(file, perms::none); }, 1,
         DatabaseError::Code::noPermission},
        {"read-only and of an older version",
         [&] { std::filesystem::permissions(file, perms::owner_read); }, 2,
         DatabaseError::Code::readOnly},
        {"written by another connection while an older version is upgraded",
         [&] { openOther("BEGIN EXCLUSIVE"); }, 2, DatabaseError::Code::locked},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove(file);
        writeEntry(1);
        testCase.prepare();
        const auto before = contents(file);
        auto config = configuration(file, testCase.version);
        config.lockTimeout = std::chrono::milliseconds(0);
        try {
            sys::testing::runObeyingFilePermissions([&] { Database::open(config); });
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.code(), testCase.expected) << error.what();
        }
        sqlite3_close(std::exchange(other, nullptr));
        EXPECT_EQ(contents(file), before);
        std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
        EXPECT_EQ(Database::open(configuration(file)).objects<Entry>().size(), 1u);
    }
}

// A file of the current version in a place that cannot be written now opens for reading: the
// records read, a write fails with readOnly before its block runs, and once the place can be
// written again the same handle writes the same object.
TEST_F(FileAccessTest, AFileInAPlaceThatCannotBeWrittenReadsAndWritesOnceItCan) {
    using std::filesystem::perms;
    const auto writable = perms::owner_read | perms::owner_write | perms::owner_exec;
    struct Case {
        const char* name;
        std::filesystem::path path; // made read-only
        perms readOnly;
    };
    const std::vector<Case> cases{
        {"read-only file", file, perms::owner_read},
        {"read-only folder", folder.path(), perms::owner_read | perms::owner_exec},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove(file);
        writeEntry(1);
        std::filesystem::permissions(testCase.path, testCase.readOnly);
        sys::testing::runObeyingFilePermissions([&] {
            auto database = Database::open(configuration(file));
            EXPECT_EQ(database.objects<Entry>().size(), 1u);
            Entry entry("y", Date{2});
            bool ran = false;
            try {
                database.write([&] {
                    ran = true;
                    database.add(entry);
                });
                ADD_FAILURE() << "wrote";
            } catch (const DatabaseError& error) {
                EXPECT_EQ(error.code(), DatabaseError::Code::readOnly) << error.what();
            }
            EXPECT_FALSE(ran);
            EXPECT_FALSE(database.isInWriteTransaction());

            std::filesystem::permissions(testCase.path, writable);
            database.write([&] { database.add(entry); });
            EXPECT_EQ(database.objects<Entry>().size(), 2u);
        });
        std::filesystem::permissions(testCase.path, writable);
        EXPECT_EQ(Database::open(configuration(file)).objects<Entry>().size(), 2u);
    }
}

// In write-ahead logging an open of the current version only reads, and reads never wait for a
// writer; a write waits for the writer before it.
TEST_F(FileAccessTest, OpenReadsPastAWriterAndAWriteWaitsForIt) {
    writeEntry(1);
    openOther("BEGIN EXCLUSIVE");
    SleepHook hook([&] { sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr); });
    auto database = Database::open(configuration(file));
    EXPECT_EQ(hook.sleeps, 0);
    EXPECT_EQ(database.objects<Entry>().size(), 1u);

    Entry entry("y", Date{2});
    database.write([&] { database.add(entry); });
    EXPECT_EQ(hook.sleeps, 1);
    EXPECT_EQ(database.objects<Entry>().size(), 2u);
}

} // namespace
} // namespace sys::objectdb::testing
