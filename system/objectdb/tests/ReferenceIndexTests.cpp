/*
 * Checks that the statements which clear references to a deleted object are answered through
 * indexes. Each case prepares a database file in a different way, opens it at schema version 2 and
 * stores a question with links and a list. The plans are then read over a separate raw SQLite
 * connection, and a real delete shows that the references are in fact emptied.
 */
#include "system/objectdb/ClassSql.hpp"
#include "system/objectdb/tests/TestRecords.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace sys::objectdb::testing {
namespace {

// The query plan SQLite chooses for a statement, one step per line.
std::string queryPlan(const std::filesystem::path& file, const std::string& statement) {
    sqlite3* connection = nullptr;
    sqlite3_open(file.c_str(), &connection);
    sqlite3_stmt* explain = nullptr;
    const auto text = "EXPLAIN QUERY PLAN " + statement;
    sqlite3_prepare_v2(connection, text.c_str(), -1, &explain, nullptr);
    std::string plan;
    while (sqlite3_step(explain) == SQLITE_ROW) {
        // Column 3 of an EXPLAIN QUERY PLAN row is the readable detail, such as "SEARCH ... USING
        // INDEX ...".
        plan += reinterpret_cast<const char*>(sqlite3_column_text(explain, 3));
        plan += '\n';
    }
    sqlite3_finalize(explain);
    sqlite3_close(connection);
    return plan;
}

void dropReferenceIndexes(const std::filesystem::path& file) {
    sqlite3* connection = nullptr;
    sqlite3_open(file.c_str(), &connection);
    // Two indexes on single links and two on list entries. The names must match those the layer
    // builds from class and property names, or the case would not start without them.
    for (const auto* name :
         {"objectdb_link_Question_help", "objectdb_link_Question_usersAnswer",
          "objectdb_target_Question_answers", "objectdb_target_Exam_questions"}) {
        sqlite3_exec(connection, ("DROP INDEX \"" + std::string(name) + "\"").c_str(), nullptr,
                     nullptr, nullptr);
    }
    sqlite3_close(connection);
}

// Deleting an object empties the links and list entries that point at it; each of those
// statements must find its rows through an index, or deleting many linked objects scans the
// owner's table once per deleted object.
TEST(ReferenceIndexTest, DeletingAnObjectFindsWhatPointsAtItThroughAnIndex) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> prepare;
    };
    const std::vector<Case> cases{
        {"a new file", [](const auto&) {}},
        {"a file of this version written without the indexes",
         [](const auto& path) {
             // Written at version 2, the same as the later open, so no version change is there to
             // bring the indexes back. The temporary database is gone at the end of this
             // statement, before the raw connection drops anything.
             Database::open(configuration(path, 2));
             dropReferenceIndexes(path);
         }},
        {"a file upgraded from an older version",
         [](const auto& path) { Database::open(configuration(path, 1)); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryFolder folder;
        const auto file = folder.path() / "default.db";
        testCase.prepare(file);
        auto database = Database::open(configuration(file, 2));

        Question question("q");
        question.set(Question::answers, {Choice("a", "1", true), Choice("b", "2", false)});
        question.set(Question::help, Hint("h"));
        database.write([&] {
            database.add(question);
            // Set after the add, because the lookup finds choice "a" only once the question's
            // answers are stored. The link and the first list entry then point at the same object.
            question.set(Question::usersAnswer, database.object<Choice>("a"));
        });

        const ClassSql statements(Question::schema());
        for (const auto* property : {"help", "answers", "usersAnswer"}) {
            SCOPED_TRACE(property);
            // The statements are ordered like the schema's properties, so the property's position
            // picks the one that clears it.
            const auto plan =
                queryPlan(file, statements.unlinkTarget[Question::schema().indexOf(property)]);
            // SQLite writes SCAN for a step that walks a whole table or index. A plan that says
            // "USING COVERING INDEX" would not match this text either.
            EXPECT_NE(plan.find("USING INDEX"), std::string::npos) << plan;
            EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
        }

        // Choice "a" is both the user's answer and the first of two answers, so one delete must
        // empty the link and shorten the list to "b".
        database.write([&] { database.remove(*database.object<Choice>("a")); });
        EXPECT_EQ(question.get(Question::usersAnswer), std::nullopt);
        ASSERT_EQ(question.get(Question::answers).size(), 1u);
        EXPECT_EQ(question.get(Question::answers)[0].get(Choice::id), "b");
    }
}

} // namespace
} // namespace sys::objectdb::testing
