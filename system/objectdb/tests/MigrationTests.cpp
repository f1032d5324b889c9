/*
 * Tests how opening a file deals with what is already in it. The first group writes a small quiz
 * with old class shapes, then opens it with the current ones, so that the migration step runs, is
 * passed over or fails, and checks the records and the step count. The second group prepares files
 * that cannot be used, such as foreign data, a newer version or overwritten pages, and expects a
 * particular error code at open.
 */
#include "system/objectdb/tests/TestRecords.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace sys::objectdb::testing {
namespace {

// The quiz classes as an older schema version stored them: no category, no help, and a
// question text that may be missing.
struct OldQuestion {
    // The name matches the current class, so the records written with this shape are found as
    // Question after the upgrade.
    static constexpr std::string_view className = "Question";
    static constexpr Property<std::string> id{"id"};
    static constexpr Property<std::optional<std::string>> question{"question"};
    static const ObjectSchema& schema() {
        // A function-local static lives until the program ends, so the pointers to it held by a
        // Configuration stay valid.
        static const ObjectSchema value{className, id, id, question};
        return value;
    }
};

struct OldExam {
    static constexpr std::string_view className = "Exam";
    static constexpr Property<std::string> id{"id"};
    static constexpr Property<List<OldQuestion>> questions{"questions"};
    static const ObjectSchema& schema() {
        static const ObjectSchema value{className, id, id, questions};
        return value;
    }
};

class MigrationTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / "default.db";
    // Counts the runs that got past the version check in current(), not the opens.
    int stepsRun = 0;

    // Writes a quiz with two questions, the second without text, at the given version.
    void writeOldFile(std::uint64_t version) {
        // The handle ends with this function, so a test opens the file afresh afterwards.
        auto database = Database::open(
            Configuration{file, version, nullptr, {&OldQuestion::schema(), &OldExam::schema()}});
        Object first(OldQuestion::schema());
        first.set(OldQuestion::id, "q1");
        first.set(OldQuestion::question, "2 < 3 & x");
        // The question text is left unset here to give the migration a missing value to deal with.
        Object second(OldQuestion::schema());
        second.set(OldQuestion::id, "q2");
        Object exam(OldExam::schema());
        exam.set(OldExam::id, "exam");
        exam.setValue("questions", std::vector<Object>{first, second});
        // Adding the exam is enough: the two listed questions are stored along with it.
        database.write([&] { database.add(exam); });
    }

    // Shaped like the app's step to version 10: a category for every quiz, and every
    // question turned into a page with a help record holding the old text.
    Configuration current(std::uint64_t version = 11) {
        auto config = configuration(file, version);
        config.migration = [this](Migration& migration, std::uint64_t oldVersion) {
            // Version 9 goes on to the step, while 10 returns before the counter changes.
            if (oldVersion >= 10) {
                return;
            }
            ++stepsRun;
            migration.enumerateObjects<Exam>(
                [](const OldObject&, Exam& exam) { exam.set(Exam::categoryId, "1"); });
            migration.enumerateObjects<Question>([&](const OldObject& old, Question& question) {
                // The text is read from the old record, where it may be missing; an empty string
                // then stands in, giving the page "<p></p>".
                const auto text = old.get<std::string>("question").value_or("");
                // The text goes in unescaped: "2 < 3 & x" becomes "<p>2 < 3 & x</p>".
                question.set(Question::question, "<p>" + text + "</p>");
                question.set(Question::serverId, -1);
                // Building the id from the question's own gives the two questions separate
                // records, "hint-q1" and "hint-q2".
                Hint hint("hint-" + question.get(Question::id));
                hint.set(Hint::type, "wolfram");
                hint.set(Hint::message, text);
                migration.add(hint);
                question.set(Question::help, hint);
            });
        };
        return config;
    }
};

TEST_F(MigrationTest, OldQuizFileGetsCategoriesPagesAndHelpRecords) {
    writeOldFile(9);
    const auto database = Database::open(current());
    EXPECT_EQ(stepsRun, 1);

    const auto exam = database.object<Exam>("exam");
    ASSERT_TRUE(exam);
    EXPECT_EQ(exam->get(Exam::categoryId), "1");
    const auto questions = exam->get(Exam::questions);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].get(Question::question), "<p>2 < 3 & x</p>");
    EXPECT_EQ(questions[0].get(Question::serverId), -1);
    EXPECT_EQ(questions[0].get(Question::help)->get(Hint::message), "2 < 3 & x");
    EXPECT_EQ(questions[0].get(Question::help)->get(Hint::type), "wolfram");
    EXPECT_EQ(questions[1].get(Question::question), "<p></p>");
    EXPECT_EQ(questions[1].get(Question::help)->get(Hint::message), "");
    EXPECT_EQ(database.objects<Hint>().size(), 2u);

    // A second run of the step would raise the count to 2 and wrap the page text once more.
    Database::open(current()); // the file is at the current version now
    EXPECT_EQ(stepsRun, 1);
}

TEST_F(MigrationTest, FileAtVersionTenIsUpgradedWithoutTheStep) {
    writeOldFile(10);
    const auto database = Database::open(current());
    EXPECT_EQ(stepsRun, 0);
    const auto exam = database.object<Exam>("exam");
    ASSERT_TRUE(exam);
    // The step did not run, so the added property holds its empty default, not the "1" the step
    // would set.
    EXPECT_EQ(exam->get(Exam::categoryId), "");
    EXPECT_EQ(exam->get(Exam::questions).size(), 2u);
}

TEST_F(MigrationTest, FailedMigrationLeavesTheOldFileIntact) {
    writeOldFile(9);
    auto failing = current();
    // This replaces the counting migration, so stepsRun stays 0 until the real one runs below. It
    // changes the exam before throwing, so there is a change to roll back.
    failing.migration = [](Migration& migration, std::uint64_t) {
        migration.enumerateObjects<Exam>([](const OldObject&, Exam& exam) {
            exam.set(Exam::categoryId, "1");
            throw std::runtime_error("step failed");
        });
    };
    try {
        Database::open(failing);
        FAIL() << "the migration error must reach the caller";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), DatabaseError::Code::migrationFailed);
        // The exception thrown inside the step arrives as a DatabaseError that still carries its
        // text.
        EXPECT_NE(std::string(error.what()).find("step failed"), std::string::npos);
    }
    // Still the old version: the real migration runs on the next open.
    const auto database = Database::open(current());
    // Had the failed attempt moved the file to version 11, the step would be passed over and the
    // count would be 0.
    EXPECT_EQ(stepsRun, 1);
    EXPECT_EQ(database.object<Exam>("exam")->get(Exam::questions).size(), 2u);
}

class UnusableFileTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / "default.db";

    static std::string contents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(UnusableFileTest, EachUnusableFileGivesItsErrorAndStaysAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> prepare;
        Configuration configuration;
        DatabaseError::Code expected;
    };
    // The returned function keeps its own copy of the version, since it runs long after this call
    // has returned. Opening and dropping a handle is enough to make a file of that version.
    const auto withVersion = [&](std::uint64_t version) {
        return [version](const std::filesystem::path& path) {
            Database::open(configuration(path, version));
        };
    };
    const std::vector<Case> cases{
        {"not a database", [](const auto& path) { std::ofstream(path) << std::string(4096, 'x'); },
         configuration(file), DatabaseError::Code::damaged},
        {"a database of other tables",
         [](const auto& path) {
             // This is a sound SQLite file, so the error must come from its tables and not from
             // its format.
             sqlite3* other = nullptr;
             sqlite3_open(path.c_str(), &other);
             sqlite3_exec(other, "CREATE TABLE notes (body TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         },
         configuration(file), DatabaseError::Code::damaged},
        {"a folder in place of the file",
         [](const auto& path) { std::filesystem::create_directory(path); }, configuration(file),
         DatabaseError::Code::cannotOpen},
        {"written by a newer version", withVersion(12), configuration(file, 11),
         DatabaseError::Code::newerSchemaVersion},
        {"other classes at the same version", withVersion(11),
         Configuration{file, 11, nullptr, {&Entry::schema()}},
         DatabaseError::Code::migrationRequired},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Clears what the case before left, be it a file or a folder, and does nothing when the
        // path is free, as in the first round.
        std::filesystem::remove_all(file);
        testCase.prepare(file);
        // A folder has no bytes to read, so that case compares nothing afterwards.
        const auto before = std::filesystem::is_regular_file(file) ? contents(file) : "";
        try {
            Database::open(testCase.configuration);
            // Unlike FAIL, this records the failure and lets the remaining cases run.
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.code(), testCase.expected) << error.what();
        }
        if (std::filesystem::is_regular_file(file)) {
            EXPECT_EQ(contents(file), before);
        }
    }
}

TEST_F(UnusableFileTest, DamagedPagesAreFoundWhenTheFileIsOpened) {
    {
        // The inner block ends this handle before the file's bytes are read and changed below.
        auto database = Database::open(configuration(file));
        database.write([&] {
            for (int i = 0; i < 200; ++i) {
                // The number at the end keeps the texts distinct. 200 of them with at least 101
                // characters come to over 20,000 bytes, enough to pass the size needed below.
                Entry entry(std::string(100, 'a') + std::to_string(i), Date{double(i)});
                database.add(entry);
            }
        });
    }
    auto bytes = contents(file);
    // The overwritten range ends at byte 12,288, so a shorter file must stop the test here, before
    // the fill runs past the buffer.
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Bytes 8,192 to 12,287 are overwritten. The start of the file, with SQLite's header, stays
    // intact, so the damage does not show there.
    std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\xff');
    // The temporary stream is flushed and closed at the end of this statement, before the open
    // below reads the file.
    std::ofstream(file, std::ios::binary) << bytes;

    try {
        Database::open(configuration(file));
        FAIL() << "opened a damaged file";
    } catch (const DatabaseError& error) {
        // No record is read in this test, so the damage has to be found by the open itself.
        EXPECT_EQ(error.code(), DatabaseError::Code::damaged) << error.what();
    }
}

} // namespace
} // namespace sys::objectdb::testing
