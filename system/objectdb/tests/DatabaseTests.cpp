/*
 * Exercises Database against a real file: tests store, change and remove objects inside write,
 * then compare what reads return. DatabaseTest gives each test an open database in a folder of its
 * own, while DatabaseLifetime opens one itself because its handle has to go early. Reads take two
 * paths, object for one key and objects for a whole class, and several tests keep a result from
 * before a write to see it follow the change. Tests of refused work check both the error code and
 * that the stored state is unchanged.
 */
#include "system/objectdb/tests/TestRecords.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sys::objectdb::testing {
namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // The order of these members matters: the path needs the folder and the database needs the
    // path. Destruction runs in reverse, so the handle goes before its folder.
    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / "default.db";
    Database database = Database::open(configuration(file));

    // Reads the results at the time of the call, in their own order, so calling it again on the
    // same live results shows what a write changed.
    std::vector<std::string> entryTexts(const Results<Entry>& results) {
        std::vector<std::string> texts;
        for (const auto entry : results) {
            texts.push_back(entry.get(Entry::text));
        }
        return texts;
    }
};

TEST_F(DatabaseTest, NewObjectKeepsDefaultsAndOptionalStaysAbsentWhenStored) {
    Entry entry("x+1", Date{10});
    EXPECT_FALSE(entry.isManaged());
    EXPECT_EQ(entry.get(Entry::query), "");
    database.write([&] { database.add(entry); });

    // The handle passed to add becomes the stored object itself; no second read is needed to get a
    // managed one.
    EXPECT_TRUE(entry.isManaged());
    const auto stored = database.object<Entry>("x+1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get(Entry::date), Date{10});
    EXPECT_EQ(stored->get(Entry::display), std::nullopt);
    EXPECT_EQ(stored->get(Entry::query), "");
    EXPECT_EQ(*stored, entry);
}

TEST_F(DatabaseTest, CreateOrUpdateReplacesEveryFieldAndMovesTheEntryToTheTop) {
    // Taken while the table is still empty and not fetched again, so the checks below also show
    // that results follow later writes and keep their sort.
    const auto history = database.objects<Entry>().sorted(Entry::date, false);
    database.write([&] {
        Entry first("x^2", Date{100});
        first.set(Entry::display, "x²");
        database.add(first, UpdatePolicy::all);
        Entry second("y", Date{200});
        database.add(second, UpdatePolicy::all);
    });
    EXPECT_EQ(entryTexts(history), (std::vector<std::string>{"y", "x^2"}));

    Entry again("x^2", Date{300});
    again.set(Entry::query, "solve x^2");
    database.write([&] { database.add(again, UpdatePolicy::all); });

    // The date of x^2 rose from 100 to 300, past the 200 of y, so the newest-first order turns
    // round while the size stays 2.
    EXPECT_EQ(entryTexts(history), (std::vector<std::string>{"x^2", "y"}));
    EXPECT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].get(Entry::date), Date{300});
    // The new object did not set display, and UpdatePolicy::all writes that absence too, so the
    // earlier "x²" is gone. An update that skipped unset fields would fail here.
    EXPECT_EQ(history[0].get(Entry::display), std::nullopt);
    EXPECT_EQ(history[0].get(Entry::query), "solve x^2");
}

TEST_F(DatabaseTest, SortingKeepsTheStorageOrderAmongEqualValues) {
    database.write([&] {
        for (const auto* text : {"b", "a", "d", "c"}) {
            // The text is a const char*, so it is wrapped in a string_view to compare characters
            // and not pointers. Only d gets date 2.
            Entry entry(text, Date{std::string_view(text) == "d" ? 2.0 : 1.0});
            database.add(entry);
        }
    });
    const auto all = database.objects<Entry>();
    // Entries were stored as b, a, d, c. Descending puts d first but leaves b, a, c as stored, so
    // a descending sort is not the ascending one reversed.
    EXPECT_EQ(entryTexts(all.sorted(Entry::date, false)),
              (std::vector<std::string>{"d", "b", "a", "c"}));
    EXPECT_EQ(entryTexts(all.sorted(Entry::date, true)),
              (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_EQ(entryTexts(all.sorted(Entry::text)), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(DatabaseTest, ObjectsFromResultsOutliveTheResults) {
    database.write([&] {
        for (const auto* text : {"a", "b"}) {
            Entry entry(text, Date{1});
            database.add(entry);
        }
    });
    std::optional<Entry> kept;
    {
        const auto results = database.objects<Entry>().sorted(Entry::text);
        // Takes the second entry by text, "b", out of results that end with this block; the reads
        // below must not depend on them.
        kept = results[1];
    }
    EXPECT_EQ(kept->get(Entry::text), "b");
    EXPECT_EQ(kept->get(Entry::date), Date{1});
}

// An object of a read keeps the file open after its results and every handle are gone, and so
// do the objects reached through it and the ones stored through it.
TEST(DatabaseLifetime, ObjectsOfAReadKeepTheFileOpenAfterTheResultsAndHandlesGo) {
    // Declared before the objects so that it is destroyed after them, as they still hold the file
    // open.
    TemporaryFolder folder;
    std::optional<Question> kept;
    std::vector<Choice> answers;
    {
        auto database = Database::open(configuration(folder.path() / "default.db"));
        Question question("q");
        question.set(Question::answers, {Choice("a", "1", true), Choice("b", "2", false)});
        database.write([&] { database.add(question); });
        {
            const auto results = database.objects<Question>();
            kept = results[0];
        }
        // The results are already gone here, so this write goes through an object that outlived
        // them.
        database.write([&] { kept->set(Question::help, Hint("h")); });
        answers = kept->get(Question::answers);
    }
    // Neither the handle nor the results exist any more. Reading the id, following the link to the
    // hint and using the answers must all work through what the objects hold.
    EXPECT_EQ(kept->get(Question::id), "q");
    EXPECT_EQ(kept->get(Question::help)->get(Hint::id), "h");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].get(Choice::id), "b");
}

TEST_F(DatabaseTest, PlainAddOfAnExistingKeyFailsAndRollsBackTheTransaction) {
    database.write([&] {
        Entry entry("a", Date{1});
        database.add(entry);
    });
    const auto all = database.objects<Entry>();
    try {
        database.write([&] {
            // This entry is valid and is added before the duplicate, so its absence afterwards
            // shows that the whole transaction was undone, not just the failing add.
            Entry other("b", Date{2});
            database.add(other);
            Entry duplicate("a", Date{3});
            database.add(duplicate);
        });
        FAIL() << "a plain add of an existing key must throw";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), DatabaseError::Code::primaryKeyExists);
    }
    // The same live results hold only the first entry again.
    EXPECT_EQ(entryTexts(all), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(database.isInWriteTransaction());
}

// Objects a write stores may go before it ends (their handles and the lists that hold them):
// a rollback still makes the ones left new with their values, and a commit stores them all.
TEST_F(DatabaseTest, ObjectsStoredByAWriteMayGoBeforeItEnds) {
    Entry kept("kept", Date{5});
    // Each entry handle ends with its loop pass and the question with the call, so the write is
    // left with stored objects that no handle in the test refers to.
    const auto addGone = [&](const std::string& prefix) {
        for (int i = 0; i < 3; ++i) {
            Entry gone(prefix + std::to_string(i), Date{double(i)});
            database.add(gone);
        }
        Question question(prefix + "q");
        question.set(Question::answers, {Choice(prefix + "a", "1", true)});
        database.add(question);
    };
    // Unrelated to DatabaseError, to show that an exception of the caller's own type also rolls
    // the write back and reaches the caller unchanged.
    struct Stop {};
    EXPECT_THROW(database.write([&] {
        addGone("rolled");
        database.add(kept);
        // Changed after the add, so the rollback has to undo this value as well as the storing.
        kept.set(Entry::display, std::string("changed while stored"));
        addGone("back");
        throw Stop{};
    }),
                 Stop);
    // The handle is an ordinary unstored object again, with the values it had before the write:
    // date 5 and no display. That is what lets the next write add it once more.
    EXPECT_FALSE(kept.isManaged());
    EXPECT_EQ(kept.get(Entry::date), Date{5});
    EXPECT_EQ(kept.get(Entry::display), std::nullopt);
    EXPECT_TRUE(database.objects<Entry>().empty());
    EXPECT_TRUE(database.objects<Choice>().empty());

    database.write([&] {
        addGone("x");
        database.add(kept);
        addGone("y");
    });
    // Two calls of addGone with three entries each, plus kept, make 7; each call also stores one
    // question with one choice, which makes 2.
    EXPECT_EQ(database.objects<Entry>().size(), 7u);
    EXPECT_EQ(database.objects<Choice>().size(), 2u);
    ASSERT_TRUE(kept.isManaged());
    EXPECT_EQ(kept.get(Entry::text), "kept");
}

TEST_F(DatabaseTest, ChangesOutsideAWriteTransactionAreRefused) {
    Entry entry("a", Date{1});
    database.write([&] { database.add(entry); });
    // Turns a refused change into its error code. A change that goes through gives storageFailed,
    // which none of the checks below expects, so a missing refusal fails the test.
    const auto codeOf = [](auto&& change) {
        try {
            change();
        } catch (const DatabaseError& error) {
            return error.code();
        }
        return DatabaseError::Code::storageFailed;
    };
    EXPECT_EQ(codeOf([&] { entry.set(Entry::query, "q"); }),
              DatabaseError::Code::notInWriteTransaction);
    EXPECT_EQ(codeOf([&] { database.remove(entry); }), DatabaseError::Code::notInWriteTransaction);
    // The inner write throws inside the outer one's function, so the error passes through the
    // outer write too before codeOf sees it.
    EXPECT_EQ(codeOf([&] { database.write([&] { database.write([] {}); }); }),
              DatabaseError::Code::alreadyInWriteTransaction);
    // The refused set must leave the value as it was, not just report an error.
    EXPECT_EQ(entry.get(Entry::query), "");
}

TEST_F(DatabaseTest, DeletingOneOrAllInvalidatesStoredObjectsAndEmptiesLiveResults) {
    database.write([&] {
        for (int i = 0; i < 3; ++i) {
            Entry entry("e" + std::to_string(i), Date{double(i)});
            database.add(entry);
        }
    });
    const auto history = database.objects<Entry>().sorted(Entry::date, false);
    // Newest first the entries are e2, e1, e0, so this is e1.
    const auto middle = history[1];
    database.write([&] { database.remove(middle); });
    EXPECT_TRUE(middle.isInvalidated());
    EXPECT_EQ(entryTexts(history), (std::vector<std::string>{"e2", "e0"}));
    // A handle to a removed object stays usable for asking isInvalidated, but reading a property
    // throws.
    EXPECT_THROW(middle.get(Entry::text), DatabaseError);

    const auto kept = history[0];
    // Removes through live results that shrink as their own entries go; all of them must be
    // removed, with none skipped.
    database.write([&] { database.remove(history); });
    EXPECT_TRUE(history.empty());
    EXPECT_TRUE(kept.isInvalidated());
    EXPECT_FALSE(database.object<Entry>("e2"));
}

TEST_F(DatabaseTest, AddingAQuizStoresTheWholeGraphAndStoredObjectsWriteThrough) {
    Exam exam("quiz-1");
    std::vector<Question> questions;
    for (int q = 0; q < 3; ++q) {
        Question question("q" + std::to_string(q));
        question.set(Question::answers, {Choice("q" + std::to_string(q) + "-a", "1", true),
                                         Choice("q" + std::to_string(q) + "-b", "2", false)});
        question.set(Question::help, Hint("h" + std::to_string(q)));
        questions.push_back(question);
    }
    exam.set(Exam::questions, questions);
    // Only the exam is passed to add; its questions, their answers and hints are stored because
    // they are reached from it.
    database.write([&] { database.add(exam); });
    database.write([&] { database.add(exam); }); // a second add of a stored object adds nothing

    EXPECT_EQ(database.objects<Question>().size(), 3u);
    // Three questions with two choices each make 6, and the second add of the exam must not double
    // them.
    EXPECT_EQ(database.objects<Choice>().size(), 6u);
    EXPECT_TRUE(questions[1].isManaged()) << "objects reached by the add become stored";

    // Play writes through the stored quiz, as answering a question does.
    database.write([&] {
        // The question is a copy taken from a temporary vector, yet setting it changes the stored
        // row, since a stored object writes through.
        auto current = exam.get(Exam::questions)[1];
        current.set(Question::usersAnswer, current.get(Question::answers)[1]);
        current.set(Question::stateId, 1);
    });
    // Fetched again by key, so the checks do not lean on the handles used for the write. Question
    // q1 shows the changes and q2 shows that its neighbour was left alone.
    const auto reread = database.object<Exam>("quiz-1")->get(Exam::questions);
    ASSERT_EQ(reread.size(), 3u);
    EXPECT_EQ(reread[1].get(Question::id), "q1");
    EXPECT_EQ(reread[1].get(Question::stateId), 1);
    EXPECT_EQ(reread[1].get(Question::usersAnswer)->get(Choice::id), "q1-b");
    EXPECT_EQ(reread[2].get(Question::help)->get(Hint::id), "h2");
    EXPECT_EQ(reread[2].get(Question::usersAnswer), std::nullopt);
}

TEST_F(DatabaseTest, DeletingLinkedObjectsEmptiesTheirLinksAndLists) {
    Question question("q");
    question.set(Question::answers, {Choice("a", "1", true), Choice("b", "2", false)});
    database.write([&] { database.add(question); });
    database.write([&] {
        // The link is set and its target removed in one transaction, so the removal has to find a
        // link that was written moments before.
        question.set(Question::usersAnswer, database.object<Choice>("a"));
        database.remove(*database.object<Choice>("a"));
    });
    EXPECT_EQ(question.get(Question::usersAnswer), std::nullopt);
    const auto answers = question.get(Question::answers);
    // The removed choice leaves no gap in the list: b moves from index 1 to index 0.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].get(Choice::id), "b");

    // Removing a whole result set must clean up lists in the same way; the question itself stays
    // and its list reads as empty.
    database.write([&] { database.remove(database.objects<Choice>()); });
    EXPECT_TRUE(question.get(Question::answers).empty());
}

TEST_F(DatabaseTest, StoredValuesSurviveReopeningTheFile) {
    Exam exam("e");
    exam.set(Exam::time, 12.5);
    exam.set(Exam::finished, true);
    // A negative date with a fraction checks that neither sign nor fraction is lost. Both 12.5 and
    // -3.25 are exact in binary, so plain equality is enough.
    exam.set(Exam::date, Date{-3.25});
    database.write([&] { database.add(exam); });

    // A second handle on the same file, opened after the commit while the fixture's handle is
    // still open.
    const auto reopened = Database::open(configuration(file));
    const auto stored = reopened.object<Exam>("e");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get(Exam::time), 12.5);
    EXPECT_TRUE(stored->get(Exam::finished));
    EXPECT_EQ(stored->get(Exam::date), Date{-3.25});
}

// Every kind of column, read whole through results and for one object: texts holding NUL
// bytes or nothing, an absent and an empty optional text, and the columns after a list.
TEST_F(DatabaseTest, ValuesReadBackThroughResultsAndSingleObjectsAsStored) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL bytes: "a\0b"s has three characters, where a plain literal would
    // end at the first. The second text is empty and also serves as a primary key, so an empty key
    // must be stored and found too.
    const std::vector<std::pair<std::string, std::optional<std::string>>> texts{
        {"a\0b"s, "\0"s}, {""s, std::nullopt}, {"c"s, ""s}};
    database.write([&] {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            Entry entry(texts[i].first, Date{double(i)});
            entry.set(Entry::display, texts[i].second);
            entry.set(Entry::query, texts[i].first + "\0q");
            database.add(entry);
            Exam exam(texts[i].first);
            // True for the middle exam alone, so a value read from the wrong row shows up.
            exam.set(Exam::finished, i == 1);
            exam.set(Exam::time, 0.5 + double(i));
            exam.set(Exam::categoryId, "\0"s + texts[i].first);
            database.add(exam);
        }
    });
    // Dates i and times 0.5 + i rise with the index, so position i in both results belongs to
    // texts[i].
    const auto entries = database.objects<Entry>().sorted(Entry::date);
    const auto exams = database.objects<Exam>().sorted(Exam::time);
    ASSERT_EQ(entries.size(), texts.size());
    ASSERT_EQ(exams.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto& [text, display] = texts[i];
        // Runs the same checks on the object from the results and on the one looked up by key, so
        // both ways of reading must agree.
        for (const auto& entry : {entries[i], *database.object<Entry>(text)}) {
            EXPECT_EQ(entry.get(Entry::text), text);
            EXPECT_EQ(entry.get(Entry::display), display);
            EXPECT_EQ(entry.get(Entry::query), text + "\0q");
            EXPECT_EQ(entry.get(Entry::date), Date{double(i)});
        }
        for (const auto& exam : {exams[i], *database.object<Exam>(text)}) {
            EXPECT_EQ(exam.get(Exam::id), text);
            EXPECT_EQ(exam.get(Exam::finished), i == 1);
            EXPECT_EQ(exam.get(Exam::time), 0.5 + double(i));
            EXPECT_EQ(exam.get(Exam::categoryId), "\0"s + text);
            EXPECT_TRUE(exam.get(Exam::questions).empty());
        }
    }
}

// A read's texts go into room that grows as rows come, by steps and by one text larger than all
// before it; the next read uses that room again and grows it further: every text comes back
// whole, in both reads.
TEST_F(DatabaseTest, TextsOfLargeReadsComeBackWhole) {
    constexpr std::size_t count = 300;
    // Row 41 with scale 3 gives "41" and 1 * 3 fill characters, "41bbb". Row 150 gets 5,000 fill
    // characters at scale 1 and 15,000 at scale 3, far beyond the rows before it. The number in
    // front makes a text from another row stand out.
    auto textOf = [](std::size_t i, char fill, std::size_t scale) {
        // Lengths from 1 up, and one more than the room of the rows before it.
        return std::to_string(i) + std::string((i == 150 ? 5'000 : i % 40) * scale, fill);
    };
    // The second pass changes the fill letter and triples the lengths, so text left over from the
    // first read would be noticed.
    for (const auto& [fill, scale] :
         {std::pair{'a', std::size_t{1}}, std::pair{'b', std::size_t{3}}}) {
        database.write([&] {
            for (std::size_t i = 0; i < count; ++i) {
                Entry entry(std::to_string(i), Date{double(i)});
                entry.set(Entry::query, textOf(i, fill, scale));
                // The keys repeat in the second pass, so the rows are overwritten and the count
                // stays at 300; a plain add would throw.
                database.add(entry, UpdatePolicy::all);
            }
        });
        // Sorted by date because the keys are numbers as text, where "10" comes before "2".
        const auto entries = database.objects<Entry>().sorted(Entry::date);
        ASSERT_EQ(entries.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(entries[i].get(Entry::query), textOf(i, fill, scale)) << "row " << i;
        }
    }
}

TEST_F(DatabaseTest, TextWithQuotesAndSqlIsStoredAsData) {
    // The quote and bracket would end a value pasted into a statement, and the rest would run as
    // SQL. Finding the entry by this key and counting one row shows that it was bound as plain
    // text.
    const std::string key = "x'); DROP TABLE \"Entry\"; --";
    Entry entry(key, Date{1});
    database.write([&] { database.add(entry); });
    EXPECT_EQ(database.object<Entry>(key)->get(Entry::text), key);
    EXPECT_EQ(database.objects<Entry>().size(), 1u);
}

} // namespace
} // namespace sys::objectdb::testing
