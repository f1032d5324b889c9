/*
 * Checks how the app's records are stored, upgraded and shared between threads, and how quiz
 * records are decoded from JSON. The fixture tests make a database file in a temporary folder,
 * open it through the provider, and then compare the records, the folder's contents and the
 * messages gathered in `reports`. Old files are written with cut-down quiz classes that carry the
 * current class names, so the provider reads them as its own. The `RealmProviderTest` cases that
 * open a database share one file for the whole process, so they must tolerate entries that are
 * already there. The JSON tests need no file.
 */
#include "Velmora/Articles/Articles.hpp"
#include "Velmora/Articles/ArticlesViewed.hpp"
#include "Velmora/Database/MigrationTo10.hpp"
#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Quiz/Quiz.hpp"
#include "Velmora/Quiz/QuizServerCategory.hpp"
#include "Velmora/Quiz/QuizStatistic.hpp"
#include "Velmora/Solving/Equation.hpp"
#include "system/foundation/CodingError.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/runtime/SerialQueue.hpp"
#include "system/testing/ObeyingFilePermissions.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <thread>

namespace velmora {
namespace {

namespace odb = sys::objectdb;

// The quiz classes as files of schema version 9 and older stored them.
struct OldQuizQuestion {
    // Must equal the name of the current class: the records written under it are read back as
    // `QuizQuestion` once the provider has opened the file.
    static constexpr std::string_view className = "QuizQuestion";
    static constexpr odb::Property<std::string> id{"id"};
    static constexpr odb::Property<std::optional<std::string>> question{"question"};
    // The function-local static gives one schema object that lives to the end of the process, so
    // its address can be put in a configuration and objects can be built from it at any time.
    static const odb::ObjectSchema& schema() {
        static const odb::ObjectSchema value{className, id, id, question};
        return value;
    }
};

// Holds its questions as a list of the other old class, so both schemas have to be named whenever
// a file with this class is opened.
struct OldQuiz {
    static constexpr std::string_view className = "Quiz";
    static constexpr odb::Property<std::string> id{"id"};
    static constexpr odb::Property<odb::List<OldQuizQuestion>> questions{"questions"};
    static const odb::ObjectSchema& schema() {
        static const odb::ObjectSchema value{className, id, id, questions};
        return value;
    }
};

// Gives every fixture test a folder of its own, so a file that one test damages, locks or migrates
// is not met by another.
class RecordsDatabaseTest : public ::testing::Test {
protected:
    sys::testing::TemporaryFolder temporary{"velmora-records"};
    // Refers into `temporary`, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    const std::filesystem::path& folder = temporary.path();

    // Uses the provider's own file name, so what a test writes here directly is the file that
    // `open()` finds.
    std::filesystem::path file() const { return folder / RealmProvider::fileName; }

    // Opens with the app's configuration, so a file of an older version is migrated and an
    // unusable one replaced on the way. Messages from the provider end up in `reports`.
    odb::Database open() {
        return RealmProvider::open(
            RealmProvider::configuration(file()),
            [this](const std::string& message) { reports.push_back(message); });
    }

    // A version-9 file holding one quiz with two questions, the second without text.
    void writeOldQuizFile(std::uint64_t version) {
        // The version goes into the file as given, while the classes stay the old ones. With 9 the
        // provider finds a file due for migration; with 10 it finds one that counts as migrated
        // although its records still have the old shape.
        auto database = odb::Database::open(odb::Configuration{
            file(), version, nullptr, {&OldQuizQuestion::schema(), &OldQuiz::schema()}});
        odb::Object first(OldQuizQuestion::schema());
        first.set(OldQuizQuestion::id, "q1");
        first.set(OldQuizQuestion::question, "2 < 3 & \"x\"");
        odb::Object second(OldQuizQuestion::schema());
        // The question text is left unset on purpose: the migration has to cope with a question
        // that has none, and its test expects an empty paragraph and an empty help message for it.
        second.set(OldQuizQuestion::id, "q2");
        odb::Object quiz(OldQuiz::schema());
        quiz.set(OldQuiz::id, "quiz");
        quiz.setValue("questions", std::vector<odb::Object>{first, second});
        // Adding the quiz is enough to store both questions, which are reached through its list.
        // The handle is local, so it is gone when the caller goes on to open the file.
        database.write([&] { database.add(quiz); });
    }

    // What the provider reported while opening. Tests expect it to be empty unless a file was
    // moved aside, and those that loop over unusable files clear it before each case.
    std::vector<std::string> reports;
};

TEST_F(RecordsDatabaseTest, RecognisingTheSameLatexAgainMovesTheEntryToTheTop) {
    auto database = open();
    // Stores one recognition as a transaction of its own. The display and wolfram texts differ
    // from the latex, so a mix-up of the three would show in the checks.
    const auto store = [&](const std::string& latex, double when) {
        database.write([&] {
            auto entry = Equation::of(InputEquation{latex, "display " + latex, "w " + latex},
                                      sys::Date{when});
            // An entry is identified by its latex text, so the second "x=1" meets a stored one.
            // This policy overwrites that entry instead of adding another.
            database.add(entry, odb::UpdatePolicy::all);
        });
    };
    store("x=1", 10);
    store("y=2", 20);
    store("x=1", 30);

    const auto history = database.objects<Equation>().sorted(Equation::date, false);
    // Three stores leave two entries: "x=1" moved from date 10 to 30 and now sorts before "y=2" at
    // 20. The check is an ASSERT because the lines below index into the result.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].get(Equation::text), "x=1");
    EXPECT_EQ(history[0].get(Equation::date), sys::Date{30});
    EXPECT_EQ(history[0].get(Equation::solutionQuery), "display x=1");
    EXPECT_EQ(history[1].get(Equation::text), "y=2");

    // Removing a query's whole result is how the history is cleared, and it needs a write
    // transaction like any other change.
    database.write([&] { database.remove(database.objects<Equation>()); });
    EXPECT_TRUE(database.objects<Equation>().empty());
}

TEST_F(RecordsDatabaseTest, NewEquationHasNoDisplayFormAndEmptyTexts) {
    // Taken before the entry is made, so a default date of "now" cannot be earlier, while a zero
    // or fixed past date would fail.
    const auto before = sys::Date::now();
    const Equation entry;
    EXPECT_FALSE(entry.get(Equation::solutionQuery));
    EXPECT_EQ(entry.get(Equation::text), "");
    EXPECT_EQ(entry.get(Equation::wolfram), "");
    EXPECT_GE(entry.get(Equation::date), before);
}

TEST_F(RecordsDatabaseTest, VersionNineQuizFileIsMigratedToQuestionPagesWithHelp) {
    writeOldQuizFile(9);
    const auto database = open();
    EXPECT_TRUE(reports.empty());

    const auto quiz = database.object<Quiz>("quiz");
    ASSERT_TRUE(quiz);
    // The old class has no category, so this value can only come from the migration. The version
    // 10 test below shows the plain default, an empty string.
    EXPECT_EQ(quiz->get(Quiz::categoryId), "1");
    const auto questions = quiz->get(Quiz::questions);
    ASSERT_EQ(questions.size(), 2u);

    const auto& first = questions[0];
    EXPECT_EQ(first.get(QuizQuestion::question), MigrationTo10::questionPage("2 < 3 & \"x\""));
    // Comparing with `questionPage` alone would pass even if that function forgot to escape, so
    // the paragraph is spelled out too: `<`, `&` and the quotes must arrive as HTML entities.
    EXPECT_NE(first.get(QuizQuestion::question).find("<p>2 &lt; 3 &amp; &quot;x&quot;</p>"),
              std::string::npos);
    EXPECT_EQ(first.get(QuizQuestion::answersType), "list");
    EXPECT_EQ(first.get(QuizQuestion::serverId), -1);
    EXPECT_FALSE(first.get(QuizQuestion::questionImage));
    const auto help = first.get(QuizQuestion::help);
    ASSERT_TRUE(help);
    // The help message keeps the raw text, unlike the page: it is not HTML, and entities in it
    // would change the problem.
    EXPECT_EQ(help->get(QuizHelp::message), "2 < 3 & \"x\"");
    EXPECT_EQ(help->get(QuizHelp::type), "wolfram");
    // 36 characters is the length of a UUID in text form, 32 hexadecimal digits and 4 hyphens, so
    // each help record gets a generated id.
    EXPECT_EQ(help->get(QuizHelp::id).size(), 36u);

    // The question without text still becomes a full page and still gets a help record; neither is
    // skipped.
    EXPECT_NE(questions[1].get(QuizQuestion::question).find("<p></p>"), std::string::npos);
    EXPECT_EQ(questions[1].get(QuizQuestion::help)->get(QuizHelp::message), "");
    // One help record per question, 2 in all, so none is left over or shared.
    EXPECT_EQ(database.objects<QuizHelp>().size(), 2u);
    EXPECT_TRUE(database.objects<Equation>().empty());
}

TEST_F(RecordsDatabaseTest, VersionTenFileIsOpenedWithoutTheStep) {
    writeOldQuizFile(10);
    const auto database = open();
    // The file has the old shape but says version 10, so only the columns are added: the category
    // stays at its default and no help is made. If the step ran regardless of version, this would
    // read "1".
    EXPECT_EQ(database.object<Quiz>("quiz")->get(Quiz::categoryId), "");
    EXPECT_TRUE(database.objects<QuizHelp>().empty());
}

TEST_F(RecordsDatabaseTest, QuestionPageIsTheTenLineDocument) {
    // the stylesheet comes from the app server the configuration names, else the build's
    articles::Articles::setServiceBaseURL(*sys::URL::fromString("https://velmora.app/"));
    EXPECT_EQ(MigrationTo10::questionPage("1 + 1 = ?"),
              "<!DOCTYPE html>\n"
              "<html lang=\"en\">\n"
              "<head>\n"
              "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, "
              "maximum-scale=1.0, user-scalable=no\"/>\n"
              "    <link rel=\"stylesheet\" href=\"https://velmora.app/css/quiz.css?v=4\";>\n"
              "</head>\n"
              "<body class=\"list\">\n"
              "<p>1 + 1 = ?</p>\n"
              "</body>\n"
              "</html>\n");
    // The second address has a port and a path. The stylesheet must be resolved below that path,
    // giving ".../app/css/quiz.css?v=4", and not at the root of the host.
    articles::Articles::setServiceBaseURL(*sys::URL::fromString("http://127.0.0.1:4443/app/"));
    EXPECT_NE(MigrationTo10::questionPage("q").find(
                  "href=\"http://127.0.0.1:4443/app/css/quiz.css?v=4\""),
              std::string::npos);
}

TEST_F(RecordsDatabaseTest, UnusableFilesAreMovedAsideAndAFreshOneOpened) {
    // Each case makes a file that can be read from disk but not used. The first is 4096 equal
    // bytes, which form no database header; the second is a valid database with a schema version,
    // 12, above the one the provider opens with.
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"damaged", [&] { std::ofstream(file(), std::ios::binary) << std::string(4096, '\x7f'); }},
        {"newer schema",
         [&] {
             odb::Database::open(odb::Configuration{file(), 12, nullptr, {&Equation::schema()}});
         }},
    };
    for (const auto& [name, makeFile] : cases) {
        // Starts from an empty folder, since the file moved aside in the previous case would
        // otherwise be counted again below.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        reports.clear();
        makeFile();
        // Measured before the provider touches the file, to show later that the very same bytes
        // were kept and not a new or shortened file.
        const auto size = std::filesystem::file_size(file());

        auto database = open();
        // A write straight after the open shows that the replacement is a working database and not
        // just an empty file.
        database.write([&] {
            auto entry = Equation::of(InputEquation{"x", "x", "x", false}, sys::Date{1});
            database.add(entry);
        });
        ASSERT_EQ(reports.size(), 1u) << name;

        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // Only the part of the name before the hyphen is fixed, so the search goes by prefix
            // and leaves out the fresh database and its lock file.
            if (entry.path().filename().string().starts_with("default.realm.unusable-")) {
                aside.push_back(entry.path());
            }
        }
        ASSERT_EQ(aside.size(), 1u) << name;
        EXPECT_EQ(std::filesystem::file_size(aside[0]), size) << name;
        // The message has to name the file that was kept, since its full name is not known
        // beforehand.
        EXPECT_NE(reports[0].find(aside[0].filename().string()), std::string::npos);
        EXPECT_EQ(database.objects<Equation>().size(), 1u);
    }
}

// A file that is only out of reach (locked by another process, unreadable, read-only while it
// waits for a migration) keeps the user's records: nothing is moved aside.
TEST_F(RecordsDatabaseTest, FilesOutOfReachAreReportedAndStayWhereTheyAre) {
    using std::filesystem::perms;
    // The foreign connection outlives the lambda that opens it: it has to hold its lock during the
    // provider's open and is closed after it.
    sqlite3* other = nullptr;
    // One way for a file to be out of reach. `dueForMigration` also picks the file's contents: an
    // old quiz file if true, a current file with one equation if not.
    struct Case {
        const char* name;
        bool dueForMigration;
        std::function<void()> prepare;
        odb::DatabaseError::Code expected;
    };
    const std::vector<Case> cases{
        {"locked by another process while due for its migration", true,
         [&] {
             sqlite3_open(file().c_str(), &other);
             // An exclusive transaction keeps other connections from reading and writing until it
             // ends. Nothing ends it here, so the lock stays until the connection is closed.
             sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
         },
         odb::DatabaseError::Code::locked},
        {"unreadable", false, [&] { std::filesystem::permissions(file(), perms::none); },
         odb::DatabaseError::Code::noPermission},
        {"read-only and due for its migration", true,
         [&] { std::filesystem::permissions(file(), perms::owner_read); },
         odb::DatabaseError::Code::readOnly},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        reports.clear();
        if (testCase.dueForMigration) {
            writeOldQuizFile(9);
        } else {
            // The handle has to be gone before `prepare` runs, hence the block: the case is about
            // opening the file anew, not about a handle already open.
            auto database = open();
            database.write([&] {
                auto entry = Equation::of(InputEquation{"x", "x", "x"}, sys::Date{1});
                database.add(entry);
            });
        }
        testCase.prepare();

        auto configuration = RealmProvider::configuration(file());
        // With no time to wait, the locked case fails at once instead of sitting out the normal
        // timeout.
        configuration.lockTimeout = std::chrono::milliseconds(0);
        try {
            // Root passes POSIX permission checks whatever the mode bits say, so a plain call
            // could open the file in a test run as root.
            sys::testing::runObeyingFilePermissions([&] {
                RealmProvider::open(
                    configuration, [&](const std::string& message) { reports.push_back(message); });
            });
            // Reached only if the open succeeds. The failure is recorded without leaving the test,
            // so the clean-up below still runs.
            ADD_FAILURE() << "opened";
        } catch (const odb::DatabaseError& error) {
            EXPECT_EQ(error.code(), testCase.expected) << error.what();
        }
        // Closing the connection rolls back its transaction and frees the lock for the reopening
        // below. The exchange also resets the pointer, so the other cases close null, which SQLite
        // accepts as a no-op.
        sqlite3_close(std::exchange(other, nullptr));
        EXPECT_TRUE(reports.empty());
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.insert(entry.path().filename().string());
        }
        // Comparing the whole folder, and not just looking for a moved file, also catches a
        // leftover journal or a second copy.
        EXPECT_EQ(files, (std::set<std::string>{"default.realm", "default.realm.lock"}));

        // Gives back the access that two of the cases took away; reopening reads the file and, for
        // the old one, also writes its migration.
        std::filesystem::permissions(file(), perms::owner_read | perms::owner_write);
        const auto reopened = open();
        // Old files hold 2 questions and no equation, the current one holds 1 equation and no
        // question, so both counts together prove that the original contents survived.
        EXPECT_EQ(reopened.objects<Equation>().size(), testCase.dueForMigration ? 0u : 1u);
        EXPECT_EQ(reopened.objects<QuizQuestion>().size(), testCase.dueForMigration ? 2u : 0u);
    }
}

// A read-only file, or a file in a folder that cannot be written, of the current version keeps
// the app going: the history reads, a write fails with readOnly and stores nothing, and once the
// place can be written the same handle writes.
TEST_F(RecordsDatabaseTest, AFileInAPlaceThatCannotBeWrittenOpensWithItsHistoryAndRefusesWrites) {
    using std::filesystem::perms;
    const auto store = [](odb::Database& database, const std::string& text) {
        database.write([&] {
            auto entry = Equation::of(InputEquation{text, text, text}, sys::Date{1});
            database.add(entry);
        });
    };
    // Both the file and its folder matter, because SQLite creates its journal next to the database
    // and so needs a folder it can write to.
    const std::vector<std::pair<const char*, std::filesystem::path>> places{
        {"read-only file", file()},
        {"read-only folder", folder},
    };
    for (const auto& [name, place] : places) {
        SCOPED_TRACE(name);
        // Each place starts without a database, so the count of 2 at the end comes from this round
        // alone.
        std::filesystem::remove(file());
        {
            auto database = open();
            store(database, "x=1");
        }
        const auto writable = std::filesystem::status(place).permissions();
        // The execute bit has to stay: without it a folder cannot be searched and the file in it
        // could not even be opened for reading.
        std::filesystem::permissions(place, perms::owner_read | perms::owner_exec);
        sys::testing::runObeyingFilePermissions([&] {
            auto database = open();
            EXPECT_TRUE(database.object<Equation>("x=1"));
            try {
                store(database, "y=2");
                ADD_FAILURE() << "wrote";
            } catch (const odb::DatabaseError& error) {
                EXPECT_EQ(error.code(), odb::DatabaseError::Code::readOnly) << error.what();
            }
            EXPECT_FALSE(database.object<Equation>("y=2"));
            // The permissions come back while the handle from the refused write is still open, so
            // the next store shows that the refusal was not remembered.
            std::filesystem::permissions(place, writable);
            store(database, "y=2");
        });
        std::filesystem::permissions(place, writable);
        // A fresh open finds "x=1" and "y=2": the refused attempt left neither a half-written nor
        // a double entry.
        EXPECT_EQ(open().objects<Equation>().size(), 2u);
    }
    EXPECT_TRUE(reports.empty());
}

// An open that waits for another writer's turn (here one that would hold it for 20 s, released
// once the open is over) gives up when the configured lock timeout has passed in all, not once
// for each try: it is back in a fraction of the holder's time, however busy the machine.
TEST_F(RecordsDatabaseTest, AnOpenBehindAnotherWritersLongTurnGivesUpAtTheLockTimeout) {
    using Clock = std::chrono::steady_clock;
    constexpr auto lockTimeout = std::chrono::milliseconds(300);
    writeOldQuizFile(9); // due for its migration, which needs the writers' turn
    // Two signals order the threads: `holding` says that the write transaction has begun,
    // `release` lets it end. Without the first, the open could get in before the holder.
    std::promise<void> holding;
    std::promise<void> release;
    std::thread holder([&] {
        // Opened with version 9 and the old classes, as the file was written, so the holder itself
        // neither migrates nor changes it.
        auto database = odb::Database::open(odb::Configuration{
            file(), 9, nullptr, {&OldQuizQuestion::schema(), &OldQuiz::schema()}});
        database.write([&] {
            holding.set_value();
            release.get_future().wait_for(std::chrono::seconds(20));
        });
    });
    ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    auto configuration = RealmProvider::configuration(file());
    configuration.lockTimeout = lockTimeout;
    const auto start = Clock::now();
    try {
        RealmProvider::open(configuration,
                            [&](const std::string& message) { reports.push_back(message); });
        ADD_FAILURE() << "opened behind the holder";
    } catch (const odb::DatabaseError& error) {
        EXPECT_EQ(error.code(), odb::DatabaseError::Code::locked) << error.what();
    }
    // Taken before the holder is released, so the time covers the failed open only.
    const auto waited = Clock::now() - start;
    release.set_value();
    holder.join();
    // The lower bound shows that the open really waited its 300 ms; the upper one, half of the
    // holder's 20 s, leaves room for a slow machine and still fails if the open waits for the
    // holder.
    EXPECT_GE(waited, lockTimeout);
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_TRUE(reports.empty());
    // With the holder gone the same file opens and migrates, so giving up did it no harm.
    EXPECT_EQ(open().objects<QuizQuestion>().size(), 2u);
}

// The app's database file is fixed for the process on the first call of `realmOrError()`: the tests
// that call it share one home folder, kept until the process ends.
void useTestHome() {
    // Made on the first call and kept as a static, so later calls set the variable to the same
    // path and the folder outlasts every test that uses it.
    static const sys::testing::TemporaryFolder home("velmora-home");
    ::setenv("VELMORA_HOME", home.path().c_str(), 1);
}

// Every thread works through a handle of its own: one thread's write transaction is not
// another's, and threads that write at once all commit.
TEST(RealmProviderTest, EachThreadGetsItsOwnHandle) {
    useTestHome();
    auto database = RealmProvider::realmOrError();
    database.write([&] {
        // The thread is joined inside the write, so the outer transaction is certainly open when
        // the other thread asks. A shared handle would answer true.
        std::thread([] {
            EXPECT_FALSE(RealmProvider::realmOrError().isInWriteTransaction());
        }).join();
    });

    constexpr int threads = 4;
    constexpr int writesPerThread = 300;
    // The app's file lives as long as the process, and other tests may have put it in a folder
    // they share: each run stores entries of its own and counts only those.
    static int run = 0;
    // For example "run 1: 2x=7" is the eighth entry of the third thread in the first run. The
    // colon keeps "run 1" from also matching "run 11".
    const auto prefix = "run " + std::to_string(++run) + ": ";
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t, prefix] {
            for (int i = 0; i < writesPerThread; ++i) {
                // Asked for again in every round, so the lookup of a thread's handle is exercised
                // together with the writes.
                auto handle = RealmProvider::realmOrError();
                const auto text = prefix + std::to_string(t) + "x=" + std::to_string(i);
                handle.write([&] {
                    auto entry = Equation::of(InputEquation{text, text, text}, sys::Date{1});
                    handle.add(entry, odb::UpdatePolicy::all);
                });
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    std::size_t stored = 0;
    // Counts on a new thread, through a handle that took no part in the writes, so it sees only
    // what was committed.
    std::thread([&] {
        for (const auto& entry : RealmProvider::realmOrError().objects<Equation>()) {
            stored += entry.get(Equation::text).starts_with(prefix) ? 1 : 0;
        }
    }).join();
    // 4 threads with 300 distinct texts each make 1200; a smaller number would mean that a write
    // was lost.
    EXPECT_EQ(stored, std::size_t{threads * writesPerThread});
}

// A serial queue's jobs may keep their handle from job to job, whatever thread runs them, so
// each queue has a handle of its own even on a thread that another queue's jobs also use
// (builds with sequence checks stop the program when two queues share one).
TEST(RealmProviderTest, EachSerialQueueGetsItsOwnHandleOnAThread) {
    useTestHome();
    // Asks for the handle where it runs, so the same function gets the first queue's, the second
    // queue's or the thread's own.
    const auto store = [](const std::string& text) {
        auto database = RealmProvider::realmOrError();
        database.write([&] {
            auto entry = Equation::of(InputEquation{text, text, text}, sys::Date{1});
            database.add(entry, odb::UpdatePolicy::all);
        });
    };
    sys::SerialQueue first("first");
    sys::SerialQueue second("second");
    // A synchronous job may run on the calling thread, which is how both queues and the plain call
    // can come to share one thread.
    first.sync([&] { store("on the first queue"); });
    second.sync([&] { store("on the second queue"); });
    store("on the thread");

    const auto database = RealmProvider::realmOrError();
    for (const auto* text : {"on the first queue", "on the second queue", "on the thread"}) {
        EXPECT_TRUE(database.object<Equation>(text)) << text;
    }
}

// The record classes register themselves; the provider names none of them.
TEST(RealmProviderTest, EveryRecordClassOfTheAppIsRegistered) {
    std::vector<std::string> names;
    // Only the list of classes is read. No database is opened, so the path can be any text.
    for (const auto* schema : RealmProvider::configuration("unused").objectClasses) {
        names.push_back(schema->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ArticlesViewed", "Equation", "Quiz", "QuizAnswer",
                                               "QuizHelp", "QuizQuestion", "QuizServerCategory",
                                               "QuizStatistic"}));
}

TEST_F(RecordsDatabaseTest, ViewedArticleKeepsItsFirstDate) {
    auto database = open();
    database.write([&] { ArticlesViewed::markViewed(12, database); });
    const auto first = database.object<ArticlesViewed>("12")->get(ArticlesViewed::date);
    // Marking 12 again must not touch its date, while 7 is new. Both happen in one transaction, so
    // the repeat is handled beside a real insertion.
    database.write([&] {
        ArticlesViewed::markViewed(7, database);
        ArticlesViewed::markViewed(12, database);
    });
    EXPECT_EQ(database.object<ArticlesViewed>("12")->get(ArticlesViewed::date), first);
    EXPECT_EQ(ArticlesViewed::viewedIds(database), (std::vector<std::string>{"12", "7"}));
}

// Turns a decoding error into an empty result, so a test can treat refusal as a value. Other
// exceptions pass through and fail the test.
template <class Record>
std::optional<Record> decoded(std::string_view json) {
    try {
        return sys::JSONDecoder().decode<Record>(json);
    } catch (const sys::DecodingError&) {
        return std::nullopt;
    }
}

TEST(QuizRecordTests, CategoriesAndAnswersDecodeOnlyWithTheirRequiredKeys) {
    const auto category = decoded<QuizServerCategory>(
        R"({"id": 12, "title": "Algebra", "premium": true, "icon": "i", "example": "x", "exampleType": "text"})");
    ASSERT_TRUE(category);
    // The server sends a number and the record keeps text, so 12 becomes "12". An id that already
    // comes as text is refused below, as is a category without `exampleType`.
    EXPECT_EQ(category->get(QuizServerCategory::id), "12");
    EXPECT_TRUE(category->get(QuizServerCategory::premium));
    EXPECT_EQ(category->get(QuizServerCategory::exampleType), "text");
    EXPECT_FALSE(decoded<QuizServerCategory>(
        R"({"id": 12, "title": "A", "premium": true, "icon": "i", "example": "x"})"));
    EXPECT_FALSE(decoded<QuizServerCategory>(
        R"({"id": "12", "title": "A", "premium": true, "icon": "i", "example": "x", "exampleType": "text"})"));

    const auto answer = decoded<QuizAnswer>(R"({"id": 5, "answer": "4", "correct": true})");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->get(QuizAnswer::isCorrect));
    // The server's id is dropped for one of the record's own. The last check shows that the JSON
    // key is `correct`, although the field is called `isCorrect`.
    EXPECT_NE(answer->get(QuizAnswer::id), "5");
    EXPECT_FALSE(decoded<QuizAnswer>(R"({"answer": "4", "isCorrect": true})"));
}

TEST(QuizRecordTests, QuestionsGetFreshIdsAndShuffledOptions) {
    // Twelve options with the texts "0" to "11", enough to make two equal shuffles practically
    // impossible.
    std::string options;
    for (int i = 0; i < 12; ++i) {
        options += (i ? "," : "") + std::string(R"({"answer": ")") + std::to_string(i) +
                   R"(", "correct": false})";
    }
    const std::string json = R"({"id": 9, "question": "<p>q</p>", "answersType": "grid",
        "help": null, "answers": [)" +
                             options + "]}";
    // The same JSON is decoded twice, so whatever differs between the results was made up during
    // decoding.
    const auto first = decoded<QuizQuestion>(json);
    const auto second = decoded<QuizQuestion>(json);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->get(QuizQuestion::id), second->get(QuizQuestion::id));
    EXPECT_EQ(first->get(QuizQuestion::serverId), 9);
    EXPECT_EQ(first->get(QuizQuestion::stateId), QuizQuestion::notShown);
    EXPECT_FALSE(first->get(QuizQuestion::help));
    std::set<std::string> texts;
    std::string order;
    for (const auto& option : first->get(QuizQuestion::answers)) {
        texts.insert(option.get(QuizAnswer::answer));
        order += option.get(QuizAnswer::answer) + ",";
    }
    // A set drops repeats, so 12 distinct texts mean that shuffling neither lost nor doubled an
    // option.
    EXPECT_EQ(texts.size(), 12u);
    std::string secondOrder;
    for (const auto& option : second->get(QuizQuestion::answers)) {
        secondOrder += option.get(QuizAnswer::answer) + ",";
    }
    EXPECT_NE(order, secondOrder); // equal orders: one chance in 12!

    const auto withHelp = decoded<QuizQuestion>(R"({"id": 1, "question": "q", "answersType": "list",
        "questionImage": "https://img", "help": {"type": "wolfram", "message": "x+1=2"}, "answers": []})");
    ASSERT_TRUE(withHelp);
    EXPECT_EQ(withHelp->get(QuizQuestion::questionImage), "https://img");
    EXPECT_EQ(withHelp->get(QuizQuestion::help)->get(QuizHelp::type), "wolfram");
    EXPECT_TRUE(withHelp->get(QuizQuestion::answers).empty());
}

TEST(QuizRecordTests, NewRecordsHaveTheirDefaults) {
    const QuizQuestion question;
    EXPECT_EQ(question.get(QuizQuestion::stateId), 2);
    EXPECT_EQ(question.get(QuizQuestion::answersType), "list");
    EXPECT_EQ(question.get(QuizQuestion::helpUseCount), 0);
    EXPECT_EQ(QuizHelp().get(QuizHelp::type), "local");
    EXPECT_EQ(QuizServerCategory().get(QuizServerCategory::exampleType), "example");
    EXPECT_EQ(QuizStatistic().get(QuizStatistic::finishedQuizsCount), 0);
}

TEST(QuizRecordTests, HelpIsCountedOnTheCurrentQuestionOnly) {
    Quiz quiz;
    quiz.set(Quiz::questions, {QuizQuestion(), QuizQuestion(), QuizQuestion()});
    // Positions count from zero: 2 is the last of the three questions, and the first must stay at
    // 0.
    quiz.set(Quiz::currentQuestionPosition, 2);
    quiz.useHelpOnCurrentQuestion();
    const auto questions = quiz.get(Quiz::questions);
    EXPECT_EQ(questions[0].get(QuizQuestion::helpUseCount), 0);
    EXPECT_EQ(questions[2].get(QuizQuestion::helpUseCount), 1);

    // Position 7 lies beyond the three questions. There is nothing to compare: the call just has
    // to return without throwing or crashing.
    quiz.set(Quiz::currentQuestionPosition, 7);
    quiz.useHelpOnCurrentQuestion();
}

} // namespace
} // namespace velmora
