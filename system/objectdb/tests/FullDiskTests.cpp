#include "system/objectdb/tests/FullDiskVfs.hpp"
#include "system/objectdb/tests/TestRecords.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace sys::objectdb::testing {
namespace {

class FullDiskTest : public ::testing::Test {
protected:
    FullDiskVfs disk;
    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / "default.db";

    Configuration onDisk() const {
        auto result = configuration(file);
        result.vfsName = FullDiskVfs::name;
        return result;
    }

    // The error code of the call, which must throw a DatabaseError.
    static DatabaseError::Code codeOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const DatabaseError& error) {
            return error.code();
        }
        ADD_FAILURE() << "no error";
        return DatabaseError::Code::storageFailed;
    }
};

// A file opened while the disk is full (its journal and index files cannot be made) reads its
// history; a write fails with diskFull before its block runs, while the disk stays full, and the
// same handle writes once there is space again.
TEST_F(FullDiskTest, AFileOpenedOnAFullDiskReadsAndWritesOnceThereIsSpace) {
    {
        auto database = Database::open(onDisk());
        Entry entry("x", Date{1});
        database.write([&] { database.add(entry); });
    }
    disk.setFull(true);
    auto database = Database::open(onDisk());
    ASSERT_EQ(database.objects<Entry>().size(), 1u);
    Entry entry("y", Date{2});
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool ran = false;
        EXPECT_EQ(codeOf([&] {
                      database.write([&] {
                          ran = true;
                          database.add(entry);
                      });
                  }),
                  DatabaseError::Code::diskFull);
        EXPECT_FALSE(ran);
        EXPECT_FALSE(database.isInWriteTransaction());
        EXPECT_EQ(database.objects<Entry>().size(), 1u) << "the history still reads";
    }

    disk.setFull(false);
    database.write([&] { database.add(entry); });
    EXPECT_EQ(database.objects<Entry>().size(), 2u);
    EXPECT_EQ(Database::open(onDisk()).objects<Entry>().size(), 2u);
}

// A new file cannot be made on a full disk: the open says so, and succeeds once there is space.
TEST_F(FullDiskTest, ANewFileOnAFullDiskFailsDiskFullUntilThereIsSpace) {
    disk.setFull(true);
    EXPECT_EQ(codeOf([&] { Database::open(onDisk()); }), DatabaseError::Code::diskFull);
    disk.setFull(false);
    auto database = Database::open(onDisk());
    Entry entry("x", Date{1});
    database.write([&] { database.add(entry); });
    EXPECT_EQ(database.objects<Entry>().size(), 1u);
}

// A commit that finds the disk full rolls back: nothing of it is stored, the file stays sound,
// and the objects it added (with their linked and listed objects) are new again, so the same
// objects are stored by the next write once there is space.
TEST_F(FullDiskTest, ACommitOnAFullDiskRollsBackAndTheSameObjectsAreStoredLater) {
    auto database = Database::open(onDisk());
    Entry kept("x", Date{1});
    database.write([&] { database.add(kept); });

    Entry entry("y", Date{2});
    Question question("q");
    question.set(Question::answers, {Choice("a", "1", true), Choice("b", "2", false)});
    question.set(Question::help, Hint("h"));
    const auto store = [&] {
        database.write([&] {
            database.add(entry);
            database.add(question);
            disk.setFull(true); // the commit finds no space
        });
    };
    EXPECT_EQ(codeOf(store), DatabaseError::Code::diskFull);
    EXPECT_FALSE(database.isInWriteTransaction());
    EXPECT_FALSE(entry.isManaged());
    EXPECT_FALSE(question.isManaged());
    EXPECT_EQ(entry.get(Entry::date), Date{2});
    EXPECT_EQ(question.get(Question::answers).size(), 2u);
    EXPECT_EQ(database.objects<Entry>().size(), 1u);
    EXPECT_TRUE(database.objects<Question>().empty());
    EXPECT_TRUE(database.objects<Choice>().empty());

    disk.setFull(false);
    database.write([&] {
        database.add(entry);
        database.add(question);
    });
    auto reopened = Database::open(onDisk());
    EXPECT_EQ(reopened.objects<Entry>().size(), 2u);
    const auto stored = reopened.object<Question>("q");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get(Question::answers).size(), 2u);
    EXPECT_EQ(stored->get(Question::answers)[1].get(Choice::answer), "2");
    ASSERT_TRUE(stored->get(Question::help));
    EXPECT_EQ(reopened.objects<Hint>().size(), 1u);
}

} // namespace
} // namespace sys::objectdb::testing
