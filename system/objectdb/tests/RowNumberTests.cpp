/*
 * Checks that row numbers of deleted entries are not handed out again. Each case starts from a
 * closed file holding "a" and "b", removes "b" and adds "c" by its own route: one transaction,
 * several handles, a reopened file, an upgrade or an older table form. The shared loop notes the
 * number of "b" beforehand and reads the numbers afterwards through raw SQLite, so the check does
 * not depend on the layer under test.
 */
#include "system/objectdb/tests/TestRecords.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace sys::objectdb::testing {
namespace {

using Path = std::filesystem::path;

void executeRaw(const std::filesystem::path& file, const std::string& statements) {
    sqlite3* connection = nullptr;
    sqlite3_open(file.c_str(), &connection);
    char* message = nullptr;
    const int result = sqlite3_exec(connection, statements.c_str(), nullptr, nullptr, &message);
    // Copied before sqlite3_free releases the message. The assertion comes last because a failing
    // ASSERT returns from this function at once, which would skip the close.
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(connection);
    ASSERT_EQ(result, SQLITE_OK) << error;
}

std::int64_t rowOf(const std::filesystem::path& file, const std::string& text) {
    sqlite3* connection = nullptr;
    sqlite3_open(file.c_str(), &connection);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(connection, "SELECT objectdb_row FROM Entry WHERE text = ?", -1, &query,
                       nullptr);
    sqlite3_bind_text(query, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    // Gives -1 when no entry has this text, which lets the tests check for absence and makes a
    // "greater than" check fail for a missing entry.
    const auto row = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int64(query, 0) : -1;
    sqlite3_finalize(query);
    sqlite3_close(connection);
    return row;
}

void addEntries(Database& database, std::initializer_list<const char*> texts) {
    database.write([&] {
        for (const auto* text : texts) {
            Entry entry(text, Date{1});
            // With this policy a text that is already stored updates its entry, so the helper can
            // be called again for "a".
            database.add(entry, UpdatePolicy::all);
        }
    });
}

void removeEntry(Database& database, const char* text) {
    // The entry must exist, since the lookup result is dereferenced without a check.
    database.write([&] { database.remove(*database.object<Entry>(text)); });
}

// The entry table as files made before the layer numbered rows itself had it: SQLite's
// AUTOINCREMENT counts its rows.
void countWithAutoincrement(const std::filesystem::path& file) {
    // The index moves along with the renamed table and keeps its name, so it is dropped before a
    // new one can take that name. SELECT * copies by position: the new columns must stand in the
    // order of the old ones. The row numbers are copied too, and SQLite's AUTOINCREMENT record
    // rises to the highest of them.
    executeRaw(file, R"(
        ALTER TABLE "Entry" RENAME TO "Made";
        DROP INDEX "objectdb_key_Entry";
        CREATE TABLE "Entry" (objectdb_row INTEGER PRIMARY KEY AUTOINCREMENT,
            "date" REAL NOT NULL DEFAULT 0, "text" TEXT NOT NULL DEFAULT '', "display" TEXT,
            "query" TEXT NOT NULL DEFAULT '');
        CREATE UNIQUE INDEX "objectdb_key_Entry" ON "Entry" ("text");
        INSERT INTO "Entry" SELECT * FROM "Made";
        DROP TABLE "Made";)");
}

// However the newest object went, the next new object gets a number above it: a handle of the
// deleted object stays invalidated instead of reading the new one.
TEST(RowNumberTest, ANewObjectNeverTakesTheNumberOfADeletedOne) {
    struct Case {
        const char* name;
        // Deletes "b", the newest entry, from a file that holds "a" and "b", then adds "c".
        std::function<void(const std::filesystem::path&)> deleteNewestThenAdd;
    };
    const std::vector<Case> cases{
        {"in one write transaction",
         [](const Path& path) {
             auto database = Database::open(configuration(path));
             database.write([&] {
                 // If "a" had number 1 and "b" 2, counting on from the highest row still present
                 // would give "c" number 2 again.
                 database.remove(*database.object<Entry>("b"));
                 Entry entry("c", Date{1});
                 database.add(entry);
             });
         }},
        {"one write after the other, through one handle",
         [](const Path& path) {
             auto database = Database::open(configuration(path));
             // Taken before the delete and checked after "c" is stored, when a reused number would
             // bring this handle back to life.
             const auto deleted = *database.object<Entry>("b");
             removeEntry(database, "b");
             addEntries(database, {"c"});
             EXPECT_TRUE(deleted.isInvalidated());
         }},
        {"deleted through another handle, which also added one meanwhile",
         [](const Path& path) {
             auto adding = Database::open(configuration(path));
             addEntries(adding, {"a"}); // an update: it uses no number
             auto other = Database::open(configuration(path));
             // "d" takes its number through the second handle, so the first one has not handed it
             // out itself. "c" must then land above "d", not just above "b".
             addEntries(other, {"d"});
             removeEntry(other, "b");
             addEntries(adding, {"c"});
             EXPECT_GT(rowOf(path, "c"), rowOf(path, "d"));
         }},
        {"deleted, then the file opened again",
         [](const Path& path) {
             {
                 // The inner scope ends this handle before the next open, so the number used by
                 // "b" has to be known from the file, not from memory.
                 auto database = Database::open(configuration(path));
                 removeEntry(database, "b");
             }
             auto database = Database::open(configuration(path));
             addEntries(database, {"c"});
         }},
        {"deleted, then the file upgraded to a new schema version",
         [](const Path& path) {
             {
                 auto database = Database::open(configuration(path));
                 removeEntry(database, "b");
             }
             // Version 2 after version 1 sends the file through an upgrade before "c" is numbered.
             auto database = Database::open(configuration(path, 2));
             addEntries(database, {"c"});
         }},
        {"a file whose table counts with AUTOINCREMENT",
         [](const Path& path) {
             countWithAutoincrement(path);
             // Deleted behind the layer's back, before it opens the changed table: the highest row
             // left is "a", and only SQLite's own AUTOINCREMENT record still tells how far the
             // numbers went.
             executeRaw(path, "DELETE FROM Entry WHERE text = 'b'");
             auto database = Database::open(configuration(path));
             addEntries(database, {"c"});
         }},
        {"a file whose table counts with AUTOINCREMENT, upgraded",
         [](const Path& path) {
             countWithAutoincrement(path);
             executeRaw(path, "DELETE FROM Entry WHERE text = 'b'");
             // Here the upgrade must carry that count over as well.
             auto database = Database::open(configuration(path, 2));
             addEntries(database, {"c"});
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryFolder folder;
        const auto file = folder.path() / "default.db";
        {
            // Closed at the end of the scope, before the raw connections and the case open the
            // file.
            auto database = Database::open(configuration(file));
            addEntries(database, {"a", "b"});
        }
        const auto deletedRow = rowOf(file, "b");
        // Makes sure "b" really is the newest; otherwise a new number above it would prove
        // nothing.
        ASSERT_GT(deletedRow, rowOf(file, "a"));

        testCase.deleteNewestThenAdd(file);

        EXPECT_EQ(rowOf(file, "b"), -1);
        // Fails as well when "c" was not stored, because its row would then read as -1.
        EXPECT_GT(rowOf(file, "c"), deletedRow);
    }
}

} // namespace
} // namespace sys::objectdb::testing
