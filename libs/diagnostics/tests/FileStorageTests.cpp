/*
 * Checks the locked access to a JSON file from one thread, from two threads and from two
 * processes. An access takes the lock, runs a body with a handler that can read and write, and
 * lets the lock go when the body returns or throws. A read and a write that belong together must
 * therefore share one body. The tests with processes use fork, with pipes to tell one side what
 * the other has done.
 */
#include "libs/diagnostics/FileStorage.hpp"
#include "system/testing/HostileFiles.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <atomic>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lurkwell {
namespace {

using Numbers = std::vector<std::int64_t>;
using Kind = LockedFile::LockingError::Kind;

// Reads around the lock and gives an empty text for a missing file.
std::string contentOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Replaces the content around the lock, so it belongs outside any running access.
void setContent(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

class FileStorageTest : public ::testing::Test {
protected:
    sys::testing::TemporaryFolder folder;
    std::filesystem::path path = folder.path() / "numbers.json";
    FileStorage<Numbers> storage{path};

    // With `wait` the call blocks until the lock is free; without it a held lock throws a
    // LockingError. The result is empty when the file has no content.
    std::optional<Numbers> read(bool wait = true) const {
        return storage.withExclusiveAccess(
            wait, [](MutexFileHandler<Numbers>& handler) { return handler.read(); });
    }
    void write(const Numbers& numbers) const {
        storage.withExclusiveAccess(
            true, [&](MutexFileHandler<Numbers>& handler) { handler.write(numbers); });
    }
};

TEST_F(FileStorageTest, FirstAccessCreatesAnEmptyOwnerOnlyFileThatReadsAsNothing) {
    // This read creates the file. An empty file reads as nothing, which is different from "[]", a
    // stored list without elements.
    EXPECT_EQ(read(), std::nullopt);
    struct stat status{};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask keeps the permission bits and leaves out the file type, which st_mode also holds.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 0);
}

TEST_F(FileStorageTest, ReadsAndReplacesWholeContent) {
    setContent(path, "[]");
    EXPECT_EQ(read(), Numbers{});

    setContent(path, "[1, 2, 3, 4, 5, 6, 7, 8, 9]");
    // The new text is much shorter than the old one, so any remains of the old content would show
    // up after "[7]".
    write({7});
    EXPECT_EQ(contentOf(path), "[7]");

    setContent(path, "{not json");
    storage.withExclusiveAccess(true, [](MutexFileHandler<Numbers>& handler) {
        // A failed read leaves the handler usable, so damaged content can be replaced within the
        // same access.
        EXPECT_THROW(handler.read(), sys::DecodingError);
        handler.write({1, 2});
    });
    EXPECT_EQ(read(), (Numbers{1, 2}));
}

TEST_F(FileStorageTest, SecondAccessFailsAtOnceOrWaitsAsItsCallerChose) {
    std::atomic<bool> waiterRan{false};
    std::thread waiter;
    // A separate object on the same path: the lock has to work between objects, not just within
    // one.
    const FileStorage<Numbers> other(path);
    storage.withExclusiveAccess(true, [&](MutexFileHandler<Numbers>&) {
        try {
            other.withExclusiveAccess(false, [](MutexFileHandler<Numbers>&) {});
            ADD_FAILURE() << "the second access got the lock";
        } catch (const LockedFile::LockingError& error) {
            EXPECT_EQ(error.kind(), Kind::wouldBlock);
            EXPECT_STREQ(error.what(), "The file is locked and the LOCK_NB flag was selected");
            EXPECT_EQ(error.errorCode(), 4);
        }
        waiter = std::thread([&] {
            other.withExclusiveAccess(true, [&](MutexFileHandler<Numbers>&) { waiterRan = true; });
        });
        // The lock is still held at this point, so the waiter cannot have run, however far its
        // thread has come.
        EXPECT_FALSE(waiterRan.load());
    });
    // The join has to come after the body. Inside it, the thread would wait for the lock while the
    // lock's holder waited for the thread.
    waiter.join();
    EXPECT_TRUE(waiterRan.load());
}

TEST_F(FileStorageTest, ThrowingBodyReleasesTheLock) {
    EXPECT_THROW(storage.withExclusiveAccess(
                     true, [](MutexFileHandler<Numbers>&) { throw std::runtime_error("body"); }),
                 std::runtime_error);
    // Without waiting, so a lock left behind would show as an exception and not as a hanging test.
    EXPECT_NO_THROW(read(false));
}

TEST_F(FileStorageTest, PathInMissingFolderCannotBeOpened) {
    const FileStorage<Numbers> missing(folder.path() / "absent" / "file.json");
    try {
        missing.withExclusiveAccess(true, [](MutexFileHandler<Numbers>&) {});
        ADD_FAILURE() << "opened a file in a missing folder";
    } catch (const LockedFile::Error& error) {
        EXPECT_EQ(error.kind(), LockedFile::Error::Kind::cannotOpenFile);
        // 2 is ENOENT: missing parent folders are not created for the caller.
        EXPECT_EQ(error.openErrno(), 2);
        EXPECT_STREQ(error.what(), "Cannot open file. Errno: 2");
    }
}

// Neither the queue file nor its lock is opened in a way that can wait: a named pipe in the
// place of either fails the access at once and leaves the lock free for the next access.
TEST_F(FileStorageTest, ANamedPipeInThePlaceOfTheFileOrItsLockFailsAtOnce) {
    // The empty suffix puts the pipe in the place of the file itself, the other one in the place
    // of its lock.
    for (const char* suffix : {"", ".lock"}) {
        SCOPED_TRACE(std::string("pipe at numbers.json") + suffix);
        std::filesystem::remove(path);
        auto lockPath = path;
        lockPath += ".lock";
        std::filesystem::remove(lockPath);
        auto pipe = path;
        pipe += suffix;
        sys::testing::makePipe(pipe);
        // The second access shows that the first refusal left no lock behind.
        for (int access = 0; access < 2; ++access) {
            const bool returned = sys::testing::returnsWithin(std::chrono::seconds(5), pipe, [&] {
                // The refusal may come as either of two exception types, but both must carry the
                // "invalid argument" error.
                try {
                    read(false);
                    ADD_FAILURE() << "the access went ahead";
                } catch (const std::system_error& refused) {
                    EXPECT_EQ(refused.code(), std::errc::invalid_argument) << refused.what();
                } catch (const LockedFile::Error& refused) {
                    EXPECT_EQ(refused.openErrno(), EINVAL) << refused.what();
                }
            });
            EXPECT_TRUE(returned) << "access " << access << " waited";
        }
        std::filesystem::remove(pipe);
    }
}

// A queue file far larger than the engine writes is refused from its size alone, so that it is
// moved aside as damaged, without being taken into memory.
TEST_F(FileStorageTest, AHugeFileIsRefusedWithoutBeingRead) {
    sys::testing::makeSparseFile(path);
    // The peak of a process never goes down, so the difference is what the read added to it. The
    // bound is 64 MiB.
    const std::size_t peakBefore = sys::testing::peakResidentBytes();
    EXPECT_THROW(read(), std::length_error);
    EXPECT_LT(sys::testing::peakResidentBytes() - peakBefore, std::size_t{64} << 20);
}

// Runs `child` in a forked process, which then exits; answers its pid.
template <class Function>
pid_t forkRunning(Function child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // An exception must not unwind into the child's copy of the running test, so it becomes
        // exit status 3. _exit skips destructors and exit handlers, which keeps the child from
        // removing the temporary folder the parent still uses.
        try {
            child();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    return pid;
}

// Returns the raw wait status, not the exit code. It is 0 only for a normal exit with code 0, and
// WIFSIGNALED can be applied to it.
int exitStatusOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(FileStorageTest, ReadModifyWriteIsAtomicAcrossProcesses) {
    write({0});
    // Parent and child each add 1 two hundred times, starting from 0. An update lost between a
    // read and a write would leave the sum below 400.
    auto increment = [this] {
        for (int i = 0; i < 200; ++i) {
            storage.withExclusiveAccess(true, [](MutexFileHandler<Numbers>& handler) {
                // value() throws if the file is ever seen empty, and the child then ends with a
                // status other than 0.
                Numbers numbers = handler.read().value();
                ++numbers[0];
                handler.write(numbers);
            });
        }
    };
    const pid_t child = forkRunning(increment);
    increment();
    EXPECT_EQ(exitStatusOf(child), 0);
    EXPECT_EQ(read(), Numbers{400});
}

TEST_F(FileStorageTest, LockHeldByAnotherProcessRefusesOrWaits) {
    // The child reports through `locked` that it holds the lock and keeps it until a byte arrives
    // on `release`. Both pipes must exist before the fork so that the two processes share them.
    int locked[2];
    int release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = forkRunning([&] {
        storage.withExclusiveAccess(true, [&](MutexFileHandler<Numbers>& handler) {
            handler.write({42});
            char byte = 1;
            (void)::write(locked[1], &byte, 1);
            (void)::read(release[0], &byte, 1);
        });
    });
    char byte = 0;
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);
    try {
        read(false);
        ADD_FAILURE() << "the lock of the other process was not seen";
    } catch (const LockedFile::LockingError& error) {
        EXPECT_EQ(error.kind(), Kind::wouldBlock);
    }
    // Lets the child finish its body. The waiting read below then gets the lock and sees the 42
    // written under it.
    ASSERT_EQ(::write(release[1], &byte, 1), 1);
    EXPECT_EQ(read(true), Numbers{42});
    EXPECT_EQ(exitStatusOf(child), 0);
    for (int fd : {locked[0], locked[1], release[0], release[1]}) {
        ::close(fd);
    }
}

TEST_F(FileStorageTest, ProcessKilledMidWriteLeavesTheOldOrTheNewContentWhole) {
    const Numbers small(10, 1);
    // Large enough, at about 400,000 characters, that the kill has a good chance of landing in the
    // middle of a write.
    const Numbers large(200000, 2);
    write(small);
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t child = forkRunning([&] {
        char byte = 1;
        (void)::write(started[1], &byte, 1);
        // Has no end of its own: the child leaves this loop through the kill, or through an
        // exception.
        for (bool big = true;; big = !big) {
            write(big ? large : small);
        }
    });
    char byte = 0;
    ASSERT_EQ(::read(started[0], &byte, 1), 1);
    // let the writer get well into its writes; reads take the lock, so they see whole writes
    for (int i = 0; i < 20; ++i) {
        const auto seen = read();
        // An empty file would read as nothing, which equals neither list, so a truncated file
        // fails here too.
        ASSERT_TRUE(seen == small || seen == large);
    }
    ::kill(child, SIGKILL);
    const int status = exitStatusOf(child);
    // Shows that the child was still writing when the signal came and had not already ended with
    // an exception.
    EXPECT_TRUE(WIFSIGNALED(status));
    const auto after = read(false); // the dead process's lock is gone
    EXPECT_TRUE(after == small || after == large);
    ::close(started[0]);
    ::close(started[1]);
}

} // namespace
} // namespace lurkwell
