/*
 * Checks when observers of query results are called. Their jobs go into a queue that stands still
 * until a test drains it, so a test can look at the state between a commit and its delivery. Each
 * test observes, drains the first notification, commits something, drains again and compares what
 * the callback recorded.
 */
#include "system/objectdb/tests/TestRecords.hpp"

#include <gtest/gtest.h>

namespace sys::objectdb::testing {
namespace {

// Holds the jobs handed to the executor until the test runs them, like a main loop.
class QueuedExecutor {
public:
    // The returned function holds a bare pointer to this queue, so the queue must outlive whatever
    // may still deliver through it.
    CallbackDelivery executor() {
        return [this](std::function<void()> job) { jobs_.push_back(std::move(job)); };
    }
    std::size_t runPending() {
        // Taking the list out first keeps a job that queues another from growing the vector being
        // looped over; the new job waits for the next call and is not counted.
        auto jobs = std::exchange(jobs_, {});
        for (auto& job : jobs) {
            job();
        }
        return jobs.size();
    }

private:
    std::vector<std::function<void()>> jobs_;
};

class NotificationTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Declared after the folder because members are destroyed in reverse order: the database goes
    // before the directory that holds its file.
    Database database = Database::open(configuration(folder.path() / "default.db"));
    QueuedExecutor loop;
    std::vector<std::size_t> seenSizes;
    Results<Entry> entries = database.objects<Entry>();

    NotificationToken observeEntries() {
        // The size is read when the job runs, not when the write commits.
        return entries.observe(loop.executor(), [this] { seenSizes.push_back(entries.size()); });
    }
    void add_entry(const std::string& text) {
        database.write([&] {
            Entry entry(text, Date{1});
            database.add(entry);
        });
    }
};

TEST_F(NotificationTest, ObserverHearsTheStartAndEachCommitOfItsClassThroughTheExecutor) {
    const auto token = observeEntries();
    EXPECT_TRUE(seenSizes.empty()) << "nothing runs outside the executor";
    loop.runPending();
    EXPECT_EQ(seenSizes, (std::vector<std::size_t>{0}));

    add_entry("a");
    database.write([&] {
        Hint hint("h");
        database.add(hint);
    });
    EXPECT_THROW(database.write([&] {
        Entry entry("b", Date{2});
        database.add(entry);
        throw std::runtime_error("cancelled");
    }),
                 std::runtime_error);

    EXPECT_EQ(loop.runPending(), 1u) << "other classes and rolled-back writes notify nobody";
    EXPECT_EQ(seenSizes, (std::vector<std::size_t>{0, 1}));
}

TEST_F(NotificationTest, InvalidatedTokenSilencesEvenAQueuedNotification) {
    auto token = observeEntries();
    loop.runPending();
    add_entry("a");
    // The job for "a" is already queued here, so the next drain tests delivery after invalidation,
    // and "b" tests a later commit.
    token.invalidate();
    loop.runPending();
    add_entry("b");
    loop.runPending();
    EXPECT_EQ(seenSizes, (std::vector<std::size_t>{0}));
}

TEST_F(NotificationTest, DeletingALinkedObjectNotifiesObserversOfTheLinkingClass) {
    Question question("q");
    question.set(Question::help, Hint("h"));
    database.write([&] { database.add(question); });
    int questionChanges = 0;
    const auto token =
        database.objects<Question>().observe(loop.executor(), [&] { ++questionChanges; });
    loop.runPending();
    database.write([&] { database.remove(*question.get(Question::help)); });
    loop.runPending();
    // One call for the start and one for the removed hint; the question was added before anyone
    // observed.
    EXPECT_EQ(questionChanges, 2);
    EXPECT_EQ(question.get(Question::help), std::nullopt);
}

} // namespace
} // namespace sys::objectdb::testing
