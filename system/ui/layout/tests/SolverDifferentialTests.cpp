// The solver against two references on random scripts (tests/RandomScripts.hpp): the scripts
// and the solver's answers go to a file that check-solver-transcripts.py replays in kiwisolver
// and judges with linear programs (scipy's HiGHS). A fixed seed by default; by hand,
// VELMORA_SOLVER_SEED and VELMORA_SOLVER_SCRIPTS choose the seed and the number of scripts,
// VELMORA_SOLVER_LARGE=1 mixes in large scripts, and VELMORA_SOLVER_TRANSCRIPT keeps the file
// at that path.
#include "system/ui/layout/tests/RandomScripts.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sys::ui::layout {
namespace {

std::uint64_t numberFromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text == nullptr || *text == '\0' ? fallback : std::strtoull(text, nullptr, 10);
}

// Runs Debian's interpreter, where python3-kiwisolver and python3-scipy are installed, on the
// checker with the transcript; its output goes to `report`. Answers the exit status.
int runChecker(const std::string& transcript, const std::string& report) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, report.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string interpreter = "/usr/bin/python3";
    std::string checker = VELMORA_SOLVER_CHECKER;
    std::string file = transcript;
    char* arguments[] = {interpreter.data(), checker.data(), file.data(), nullptr};
    pid_t child = 0;
    const int started =
        posix_spawn(&child, interpreter.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SolverDifferential, RandomScriptsAgreeWithTheReferences) {
    const std::uint64_t seed = numberFromEnvironment("VELMORA_SOLVER_SEED", 20261228);
    const std::uint64_t scripts = numberFromEnvironment("VELMORA_SOLVER_SCRIPTS", 150);
    const bool withLarge = numberFromEnvironment("VELMORA_SOLVER_LARGE", 0) != 0;
    const char* kept = std::getenv("VELMORA_SOLVER_TRANSCRIPT");
    const std::string transcript = kept != nullptr && *kept != '\0'
                                       ? std::string(kept)
                                       : ::testing::TempDir() + "solver-transcripts.txt";
    {
        std::ofstream out(transcript);
        for (std::uint64_t number = 0; number < scripts; ++number) {
            out << "script " << seed << " " << number << "\n"
                << testing::randomTranscript(seed, number, withLarge);
        }
        ASSERT_TRUE(out.good()) << transcript;
    }
    const std::string report = transcript + ".report";
    const int status = runChecker(transcript, report);
    std::ifstream in(report);
    std::stringstream output;
    output << in.rdbuf();
    std::cout << output.str();
    EXPECT_EQ(status, 0) << "seed " << seed << ", " << scripts << " scripts in " << transcript;
}

} // namespace
} // namespace sys::ui::layout
