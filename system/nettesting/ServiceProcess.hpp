// A local service of tools/ run as its own program for tests: started with
// "--until-stdin-closes" so that it ends with the test (also when the test dies), on a port the
// system chooses, which the program announces as the last ":<port>" of its first output line.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sys::net::testing {

class ServiceProcess {
public:
    // `environment` entries ("NAME=value") are added to this process's environment for the
    // program only.
    explicit ServiceProcess(std::string program, std::vector<std::string> arguments = {},
                            const std::vector<std::string>& environment = {}) {
        int output[2];
        int input[2];
        if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(input, O_CLOEXEC) != 0) {
            throw std::runtime_error("ServiceProcess: no pipe");
        }
        // the service ends when this process's end of its input closes, also when this process
        // dies; it keeps none of this process's other files open
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        arguments.insert(arguments.begin(), program);
        arguments.push_back("--until-stdin-closes");
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> variables(environment);
        std::vector<char*> envp;
        for (auto& variable : variables) {
            envp.push_back(variable.data());
        }
        for (char** entry = environ; *entry; ++entry) {
            envp.push_back(*entry);
        }
        envp.push_back(nullptr);
        const int spawned =
            ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        ::close(input[0]);
        input_ = input[1];
        if (spawned != 0) {
            ::close(output[0]);
            throw std::runtime_error("ServiceProcess: cannot start " + program);
        }
        std::string line;
        char character = 0;
        while (::read(output[0], &character, 1) == 1 && character != '\n') {
            line += character;
        }
        ::close(output[0]);
        const auto colon = line.rfind(':');
        if (colon == std::string::npos) {
            throw std::runtime_error("ServiceProcess: the service did not start: " + line);
        }
        port_ = std::stoi(line.substr(colon + 1));
    }

    ~ServiceProcess() {
        ::close(input_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int port() const { return port_; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = 0;
    int input_ = -1;
    int port_ = 0;
};

} // namespace sys::net::testing
