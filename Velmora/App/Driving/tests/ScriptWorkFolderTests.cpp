// The scripted run's work folder: gone after the run, after a signal that ends it, and, when
// the process was killed outright, at the next run's start.
#include "Velmora/App/Driving/ScriptWorkFolder.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::driving {
namespace {

namespace fs = std::filesystem;

// The pid of a process that has ended and been reaped.
pid_t goneProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        // `_Exit` skips the exit handlers and stream buffers the child inherited from the test
        // process, which would otherwise run or be written twice.
        std::_Exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(ScriptWorkFolder, IsRemovedAtTheEndAndRemovesOnlyTheFoldersOfGoneRuns) {
    sys::testing::TemporaryFolder temporary("work-folders");
    // The parent of the test process is still running, so a folder with its pid stands for another
    // run at work and has to survive.
    const fs::path alive = temporary.path() / ("velmora-script-" + std::to_string(::getppid()));
    const fs::path gone = temporary.path() / ("velmora-script-" + std::to_string(goneProcess()));
    // Beside the live run's folder, these names fail to be the prefix plus a pid: "12x" is not all
    // digits, one has no number at all, and "other-1" lacks the prefix.
    const std::vector<fs::path> others{alive, temporary.path() / "velmora-script-12x",
                                       temporary.path() / "velmora-script-",
                                       temporary.path() / "other-1"};
    for (const auto& folder : others) {
        fs::create_directories(folder);
    }
    // The folder has nested content, so removing it takes a recursive delete; removing just an
    // empty directory would fail here.
    fs::create_directories(gone / "camera" / "1");
    std::ofstream(gone / "camera" / "1" / "photo.jpg") << "jpeg";
    fs::path made;
    {
        // The constructor does the sweep of gone runs, so the checks inside this block already see
        // its result. The end of the block runs the destructor, which removes the run's own
        // folder.
        ScriptWorkFolder work(temporary.path());
        made = work.path();
        EXPECT_EQ(made.filename(), "velmora-script-" + std::to_string(::getpid()));
        EXPECT_TRUE(fs::is_directory(made));
        EXPECT_FALSE(fs::exists(gone));
        for (const auto& folder : others) {
            EXPECT_TRUE(fs::exists(folder)) << folder;
        }
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST(ScriptWorkFolder, AnEndingSignalRemovesItAndEndsTheProcessAsTheSignalWould) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        sys::testing::TemporaryFolder temporary("work-signals");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The signal has to end a whole process, so a child takes it and the test process stays to
        // look at what is left.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            // as in a foreground process, which a shell leaves every signal to
            std::signal(signal, SIG_DFL);
            ScriptWorkFolder work(temporary.path());
            work.removeOnEndingSignals();
            std::ofstream(work.path() / "photo.jpg") << "jpeg";
            (void)!::write(ready[1], "1", 1);
            // `pause` returns after a handled signal. The loop keeps the child from ever running
            // on into the test framework's code, of which it has a copy.
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        // The child writes its byte only after the handlers are set and the photo exists, so the
        // signal cannot come too early. The wait is limited to 10 s in case the child fails before
        // that.
        pollfd readable{ready[0], POLLIN, 0};
        ASSERT_EQ(::poll(&readable, 1, 10000), 1) << "the child never got ready";
        const fs::path folder = temporary.path() / ("velmora-script-" + std::to_string(child));
        EXPECT_TRUE(fs::exists(folder / "photo.jpg"));
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(ready[0]);
        // This holds only when the signal itself ended the child. A handler that removed the
        // folder and then called `exit` would leave a normal exit status and fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal;
        EXPECT_FALSE(fs::exists(folder)) << "signal " << signal;
    }
}

} // namespace
} // namespace velmora::driving
