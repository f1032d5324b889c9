// The local services as one program, for the demo run and the tests:
//
//   velmora-services --data <folder> [--port N] [--print-config <file>] [--until-stdin-closes]
//
// It serves every outside service the app talks to over HTTPS on 127.0.0.1 (certificates made
// in the data folder at the first start), prints "velmora-services listening on <origin>" and
// then one line per service with its base URL, and writes the app-side configuration (base
// URLs, the CA file to trust, the development keys) to the --print-config file. It runs until
// SIGINT or SIGTERM, or, with --until-stdin-closes, until its standard input ends (so that a
// test that started it cannot leave it behind).
#include "tools/services/LocalServices.hpp"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

namespace {

struct Arguments {
    tools::LocalServices::Options options;
    std::filesystem::path configurationFile;
    bool untilStdinCloses = false;
};

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments arguments;
    arguments.options.answerWorkerScript = VELMORA_ANSWER_WORKER_SCRIPT;
    arguments.options.seedFolder = VELMORA_SERVICES_SEED_FOLDER;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--until-stdin-closes") {
            arguments.untilStdinCloses = true;
            continue;
        }
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (option == "--data") {
            arguments.options.dataFolder = value;
        } else if (option == "--port") {
            arguments.options.port = std::atoi(value.c_str());
        } else if (option == "--print-config") {
            arguments.configurationFile = value;
        } else {
            return std::nullopt;
        }
    }
    if (arguments.options.dataFolder.empty()) {
        return std::nullopt;
    }
    return arguments;
}

/// Ends the wait for a stop signal once standard input ends.
void stopWhenStdinCloses() {
    std::thread([] {
        char buffer[256];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        ::kill(::getpid(), SIGTERM);
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    // The listener serves each request on one of its pool's threads, and glibc's allocator gives
    // each thread an arena of its own, which keeps what that thread freed for its own next
    // requests: every thread that had read a photo kept the photo's pixels and pages, and the
    // process grew with each photo until all of them had. The services serve one app, mostly a
    // request at a time (photos are read one at a time, and the answer worker answers one query
    // at a time), so every thread allocates from one arena and what a request frees serves the
    // next. Set before any thread starts: a thread takes its arena at its first allocation.
    mallopt(M_ARENA_MAX, 1);
    const auto arguments = parseArguments(argc, argv);
    if (!arguments) {
        std::cerr << "Usage: velmora-services --data <folder> [--port N] [--print-config <file>]"
                     " [--until-stdin-closes]\n";
        return 2;
    }
    // the stop signals wait for sigwait; every thread started from here on inherits the block
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        tools::LocalServices services(arguments->options);
        const auto& configuration = services.configuration();
        if (!arguments->configurationFile.empty()) {
            configuration.write(arguments->configurationFile);
        }
        const auto& answers = configuration.baseURL("answers");
        std::cout << "velmora-services listening on "
                  << answers.substr(0, answers.find('/', std::string("https://").size())) << "\n";
        for (const auto& [name, url] : configuration.baseURLs) {
            std::cout << name << " " << url << "\n";
        }
        std::cout << std::flush;
        if (arguments->untilStdinCloses) {
            stopWhenStdinCloses();
        }
        int signal = 0;
        sigwait(&stopSignals, &signal);
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    return 0;
}
