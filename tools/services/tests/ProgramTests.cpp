/*
 * Runs the services program as a child process and judges it from outside, by its output, files,
 * HTTPS replies, memory and exit status. Program starts it with a pipe on its standard output. A
 * test that needs it serving first reads a line, which shows that it is listening, and then turns
 * to the files it wrote in a temporary folder. The child is ended by a signal and wait(), or by
 * the destructor, so that it does not outlive its test.
 */
#include "system/foundation/Base64.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "tools/services/ServicesConfiguration.hpp"
#include "tools/services/testing/ProblemPhotos.hpp"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. The child is given the tests' own environment
// through it.
extern char** environ;

namespace tools {
namespace {

/// The program run with `arguments`, its standard output read through a pipe.
class Program {
public:
    explicit Program(std::vector<std::string> arguments) {
        int output[2];
        // Close-on-exec keeps both pipe ends out of the child's program. The copy that adddup2
        // makes as standard output lacks the flag, so that one stays open.
        EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // Goes in before any pointer is taken: inserting moves the strings, and argv would be left
        // pointing at the wrong memory.
        arguments.insert(arguments.begin(), VELMORA_SERVICES_PROGRAM);
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        // Only the reading end is kept. With a writing end still open here, read() would never
        // report the end of the output after the child exits.
        output_ = output[0];
    }
    ~Program() {
        // Still set when the child was not waited for, as in the photo test or after a failed
        // assertion. Waiting after the kill keeps it from staying a zombie.
        if (pid_ != 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        ::close(output_);
    }

    /// The next line of its output, empty at its end.
    std::string line() {
        // Reads byte by byte, so nothing beyond the newline is taken from the pipe and lost to the
        // next call. It blocks until output comes, and a blank line looks the same as the end.
        std::string text;
        char character = 0;
        while (::read(output_, &character, 1) == 1 && character != '\n') {
            text += character;
        }
        return text;
    }
    // For use before wait(): afterwards pid_ is 0, which kill() takes as the caller's whole
    // process group.
    void signal(int number) { ::kill(pid_, number); }
    pid_t id() const { return pid_; }
    /// Its exit status, or -1 when a signal ended it.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Tells the destructor that the child is reaped, since its number may by then belong to
        // another process.
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
};

TEST(ProgramTest, PrintsEveryServiceWritesTheConfigurationAndStopsCleanlyOnASignal) {
    sys::testing::TemporaryFolder folder;
    const auto configurationFile = folder.path() / "services.json";
    // Both runs share the folder, so the second one starts with the first one's data and
    // configuration file in place.
    for (const int stop : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(stop);
        Program program({"--data", (folder.path() / "data").string(), "--port", "0",
                         "--print-config", configurationFile.string()});
        const auto first = program.line();
        EXPECT_TRUE(first.starts_with("velmora-services listening on https://127.0.0.1:")) << first;
        // written before the lines are printed
        const auto configuration = ServicesConfiguration::read(configurationFile);
        std::map<std::string, std::string> printed;
        // Ends once as many different names were printed as the file lists. The assertion inside
        // ends the test if the output stops before that.
        while (printed.size() < configuration.baseURLs.size()) {
            const auto line = program.line();
            ASSERT_FALSE(line.empty());
            const auto blank = line.find(' ');
            printed[line.substr(0, blank)] = line.substr(blank + 1);
        }
        EXPECT_EQ(printed, configuration.baseURLs);
        // The comparison above only shows that output and file agree; this list pins the names
        // that have to be there.
        for (const char* service : {"answers", "recognition", "backend", "translation",
                                    "encyclopedia", "videoSearch", "appServer", "articleSource",
                                    "webAppVersioningFile", "analytics", "diagnostics", "ads"}) {
            EXPECT_TRUE(configuration.baseURLs.contains(service)) << service;
        }
        for (const char* key : {"answerAppId", "recognitionAppId", "recognitionAppKey",
                                "translationApiKey", "videoSearchApiKey", "analyticsWicketKey",
                                "backendStaffSecret", "webAppSignaturePublicKey"}) {
            EXPECT_FALSE(configuration.keys.at(key).empty()) << key;
        }
        EXPECT_TRUE(std::filesystem::exists(configuration.caFile));
        program.signal(stop);
        // A signal left to its default action would give -1, so 0 shows that the program caught it
        // and exited by itself.
        EXPECT_EQ(program.wait(), 0);
    }
}

// The whole file with its white space kept, or an empty string when it can't be opened.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProgramTest, KeepsTheDataFoldersCertificatesAndRemakesUnusableOnes) {
    sys::testing::TemporaryFolder folder;
    const auto data = folder.path() / "data";
    // One full run. Waiting for the first line lets the program finish starting before the signal,
    // and wait() returns only after it has exited, so the files can then be compared.
    const auto start = [&] {
        Program program({"--data", data.string(), "--port", "0"});
        EXPECT_FALSE(program.line().empty());
        program.signal(SIGTERM);
        EXPECT_EQ(program.wait(), 0);
    };
    start();
    const auto authority = fileText(data / "ca.pem");
    start();
    EXPECT_EQ(fileText(data / "ca.pem"), authority);

    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the next start.
    std::ofstream(data / "server.pem", std::ios::trunc) << "not a certificate";
    start();
    // An unusable server certificate replaces the authority too, not just the server's own file.
    EXPECT_NE(fileText(data / "ca.pem"), authority);
    EXPECT_NE(fileText(data / "server.pem").find("BEGIN CERTIFICATE"), std::string::npos);
}

/// The most memory `process` has had resident at once, in bytes (VmHWM in its /proc status).
std::size_t peakResidentBytes(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The kernel gives the figure in kB: "VmHWM: 2000 kB" returns 2000 * 1024 = 2048000.
        // stoull skips the white space before the digits and stops at the unit.
        if (line.starts_with("VmHWM:")) {
            return std::stoull(line.substr(line.find_first_not_of(' ', 6))) * 1024;
        }
    }
    return 0;
}

// Each request is served on one of the listener's threads, in turn: when each thread kept what
// it freed for itself, every thread that had read a photo held on to that photo's memory (the
// program's peak went from 74 to 196 MiB over these twelve photos).
TEST(ProgramTest, PhotosReadOneAfterAnotherLeaveItsPeakMemoryAsItWas) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The address sanitizer's allocator keeps freed blocks aside for a while, so its peak grows
    // with the work done whatever the program's own allocator would keep.
    GTEST_SKIP() << "the peak is the sanitizer's allocator's, not the program's";
#endif
#endif
    sys::testing::TemporaryFolder folder;
    const auto configurationFile = folder.path() / "services.json";
    Program program({"--data", (folder.path() / "data").string(), "--port", "0", "--print-config",
                     configurationFile.string()});
    const auto first = program.line();
    const auto origin = first.substr(first.find("https://"));
    const auto configuration = ServicesConfiguration::read(configurationFile);
    httplib::SSLClient client("127.0.0.1", std::stoi(origin.substr(origin.rfind(':') + 1)));
    client.set_ca_cert_path(configuration.caFile.c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(60);
    const httplib::Headers keys{{"app_id", configuration.key("recognitionAppId")},
                                {"app_key", configuration.key("recognitionAppKey")}};
    const auto path = configuration.baseURL("recognition").substr(origin.size());
    const auto problems = testing::problemCorpus(14, 5);
    const auto read = [&](const testing::PrintedProblem& problem) {
        const auto jpeg = testing::photographed(problem, testing::PhotoSettings{});
        // The inner pair starts with a string, so the JSON library builds an object with the
        // member "src" rather than an array.
        const auto body =
            nlohmann::json{{"src", "data:image/jpeg;base64," + sys::base64EncodedString(jpeg)}};
        const auto reply = client.Post(path, keys, body.dump(), "application/json");
        ASSERT_TRUE(reply) << problem.describe();
        EXPECT_EQ(reply->status, 200) << problem.describe();
    };
    // the first photos bring in what the OCR engine allocates once
    read(problems[0]);
    read(problems[1]);
    const auto settled = peakResidentBytes(program.id());
    ASSERT_GT(settled, 0u);
    for (std::size_t i = 2; i < problems.size(); ++i) {
        read(problems[i]);
    }
    // The peak never falls, so one reading at the end covers all the photos in between. With 100
    // MiB settled, up to 110 MiB passes.
    EXPECT_LE(static_cast<double>(peakResidentBytes(program.id())), 1.1 * settled);
}

TEST(ProgramTest, RefusesAMissingDataFolderOrAnUnknownOption) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {}, {"--port", "0"}, {"--data"}, {"--data", "x", "--colour", "red"}}) {
        Program program(arguments);
        // No signal is sent: the program has to end by itself with status 2, also when an unknown
        // option follows a valid data folder.
        EXPECT_EQ(program.wait(), 2);
    }
}

} // namespace
} // namespace tools
