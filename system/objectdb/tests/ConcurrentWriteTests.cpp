#include "system/objectdb/tests/TestRecords.hpp"

#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sys::objectdb::testing {
namespace {

// Adds `count` entries, one write transaction each, through a handle of its own (opened while
// the others write); answers how many failed.
int writeEntries(const std::filesystem::path& file, const std::string& prefix, int count) {
    int failures = 0;
    try {
        auto database = Database::open(configuration(file));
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
    for (const Case testCase : {Case{2, 1000}, Case{4, 300}, Case{8, 150}}) {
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
                    (void)Database::open(configuration(file)).objects<Entry>().size();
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

// How long a holder keeps the writers' turn at most (the tests release it sooner): far past the
// waiting writer's lock timeout, so a writer that waited for the turn without a bound would wait
// about this long and then write, while one bounded by its timeout is back in a fraction of it,
// however busy the machine.
constexpr auto longestHold = std::chrono::seconds(20);
constexpr auto shortTimeout = std::chrono::milliseconds(300);

// Holds the writers' turn of `file` in a write transaction from `started` until `release`
// (or `longestHold`).
void holdTurn(const std::filesystem::path& file, const std::function<void()>& started,
              const std::function<void()>& release) {
    auto database = Database::open(configuration(file));
    database.write([&] {
        Entry entry("holder", Date{0});
        database.add(entry);
        started();
        release();
    });
}

// A writer of another thread and one of another process, each holding the turn.
class TurnHolder {
public:
    virtual ~TurnHolder() = default;
    virtual void release() = 0;
};

class ThreadHolder : public TurnHolder {
public:
    explicit ThreadHolder(const std::filesystem::path& file) {
        auto holding = started_.get_future();
        thread_ = std::thread([this, file, release = release_.get_future()] {
            holdTurn(
                file, [this] { started_.set_value(); }, [&] { release.wait_for(longestHold); });
        });
        EXPECT_EQ(holding.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "the holder did not start";
    }
    ~ThreadHolder() override {
        if (thread_.joinable()) {
            release();
        }
    }
    void release() override {
        release_.set_value();
        thread_.join();
    }

private:
    std::promise<void> started_;
    std::promise<void> release_;
    std::thread thread_;
};

class ProcessHolder : public TurnHolder {
public:
    explicit ProcessHolder(const std::filesystem::path& file) {
        int started[2];
        EXPECT_EQ(::pipe(started), 0);
        EXPECT_EQ(::pipe(release_), 0);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(started[0]);
            ::close(release_[1]);
            holdTurn(
                file, [&] { (void)!::write(started[1], "s", 1); },
                [&] {
                    pollfd wait{release_[0], POLLIN, 0};
                    ::poll(&wait, 1, int(std::chrono::milliseconds(longestHold).count()));
                });
            ::_exit(0);
        }
        ::close(started[1]);
        ::close(release_[0]);
        pollfd wait{started[0], POLLIN, 0};
        EXPECT_EQ(::poll(&wait, 1, 10'000), 1) << "the holder did not start";
        ::close(started[0]);
    }
    ~ProcessHolder() override {
        if (child_ > 0) {
            release();
        }
    }
    void release() override {
        ::close(release_[1]);
        int result = 0;
        EXPECT_EQ(::waitpid(child_, &result, 0), child_);
        EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0);
        child_ = -1;
    }

private:
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
};

// A writer behind one that keeps the turn past the lock timeout gives up at the timeout with
// `locked`, having stored nothing, and the same object is stored when it tries again.
TEST(ConcurrentWrites, AWriterBehindALongTurnFailsLockedAtItsTimeoutAndCanTryAgain) {
    using Clock = std::chrono::steady_clock;
    const std::vector<std::pair<
        const char*, std::function<std::unique_ptr<TurnHolder>(const std::filesystem::path&)>>>
        holders{
            {"another thread",
             [](const auto& file) { return std::make_unique<ThreadHolder>(file); }},
            {"another process",
             [](const auto& file) { return std::make_unique<ProcessHolder>(file); }},
        };
    for (const auto& [name, makeHolder] : holders) {
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        const auto file = folder.path() / "default.db";
        auto config = configuration(file);
        config.lockTimeout = shortTimeout;
        auto database = Database::open(config);
        const auto holder = makeHolder(file);

        Entry entry("waiting", Date{1});
        const auto start = Clock::now();
        try {
            database.write([&] { database.add(entry); });
            ADD_FAILURE() << "wrote behind the holder";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.code(), DatabaseError::Code::locked) << error.what();
        }
        const auto waited = Clock::now() - start;
        EXPECT_GE(waited, shortTimeout);
        EXPECT_LT(waited, longestHold / 2);
        EXPECT_FALSE(database.isInWriteTransaction());

        holder->release();
        database.write([&] { database.add(entry); });
        EXPECT_TRUE(database.object<Entry>("waiting"));
        EXPECT_EQ(database.objects<Entry>().size(), 2u);
    }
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

} // namespace
} // namespace sys::objectdb::testing
