#include "Velmora/Database/RealmProvider.hpp"

#include "Velmora/Database/MigrationTo10.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/runtime/SerialQueue.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velmora {

namespace {

const std::vector<std::unique_ptr<MigrationBlock>>& migrationSteps() {
    static const auto steps = [] {
        std::vector<std::unique_ptr<MigrationBlock>> list;
        list.push_back(std::make_unique<MigrationTo10>());
        return list;
    }();
    return steps;
}

// A name beside `file` that nothing uses yet: "default.realm.unusable-<seconds>[-n]".
std::filesystem::path asideName(const std::filesystem::path& file) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const std::string stem = file.string() + ".unusable-" + std::to_string(seconds);
    std::filesystem::path candidate = stem;
    for (int n = 1; std::filesystem::exists(candidate); ++n) {
        candidate = stem + "-" + std::to_string(n);
    }
    return candidate;
}

// Moves the file and the journal files SQLite keeps beside it.
std::filesystem::path moveAside(const std::filesystem::path& file) {
    const auto aside = asideName(file);
    std::filesystem::rename(file, aside);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::filesystem::path companion = file.string() + suffix;
        if (std::filesystem::exists(companion)) {
            std::filesystem::rename(companion, aside.string() + suffix);
        }
    }
    return aside;
}

// A lock that failed an open at once (a checkpoint of another connection) is tried again
// after this.
constexpr auto pauseBeforeOpeningAgain = std::chrono::milliseconds(10);

std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<const sys::objectdb::ObjectSchema*>& registeredClasses() {
    static std::vector<const sys::objectdb::ObjectSchema*> classes;
    return classes;
}

// Opens again while the file stays locked (an open may meet another's checkpoint for a moment),
// until the configured lock timeout has passed in all: each try waits only for what is left of
// it, and the last failure is thrown.
template <class Open>
sys::objectdb::Database openWaitingOutLocks(const sys::objectdb::Configuration& configuration,
                                            Open&& open) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + configuration.lockTimeout;
    auto attempt = configuration;
    while (true) {
        try {
            return open(attempt);
        } catch (const sys::objectdb::DatabaseError& error) {
            const auto left =
                std::chrono::floor<std::chrono::milliseconds>(deadline - Clock::now());
            if (error.code() != sys::objectdb::DatabaseError::Code::locked ||
                left <= std::chrono::milliseconds(0)) {
                throw;
            }
            std::cerr << "Database: " << error.what() << "; opening again\n";
            std::this_thread::sleep_for(std::min(left, pauseBeforeOpeningAgain));
            attempt.lockTimeout = std::chrono::floor<std::chrono::milliseconds>(
                std::max(deadline - Clock::now(), Clock::duration::zero()));
        }
    }
}

// Files that no open can use as they are. Everything else (locks, permissions, a read-only
// file) is a problem of access, and the file keeps the user's records.
bool isUnusable(sys::objectdb::DatabaseError::Code code) {
    using Code = sys::objectdb::DatabaseError::Code;
    return code == Code::damaged || code == Code::newerSchemaVersion ||
           code == Code::migrationFailed;
}

// Opens the file, or moves an unusable one aside and opens a fresh one.
sys::objectdb::Database openOrMoveAside(const sys::objectdb::Configuration& configuration,
                                        const RealmProvider::Report& report) {
    try {
        return sys::objectdb::Database::open(configuration);
    } catch (const sys::objectdb::DatabaseError& error) {
        if (!isUnusable(error.code()) || !std::filesystem::exists(configuration.file)) {
            throw;
        }
        std::filesystem::path aside;
        try {
            aside = moveAside(configuration.file);
        } catch (const std::filesystem::filesystem_error&) {
            throw error;
        }
        report(std::string(error.what()) + "; the file was moved to " + aside.filename().string() +
               " and a new database was opened");
        return sys::objectdb::Database::open(configuration);
    }
}

} // namespace

std::filesystem::path RealmProvider::defaultFile() {
    return sys::FileManager::defaultManager()
               .urls(sys::SearchPathDirectory::documentDirectory)
               .front() /
           fileName;
}

bool RealmProvider::registerObjectClasses(
    std::initializer_list<const sys::objectdb::ObjectSchema*> schemas) {
    std::lock_guard lock(registryMutex());
    auto& classes = registeredClasses();
    for (const auto* schema : schemas) {
        if (std::find(classes.begin(), classes.end(), schema) == classes.end()) {
            classes.push_back(schema);
        }
    }
    return true;
}

std::vector<const sys::objectdb::ObjectSchema*> RealmProvider::objectClasses() {
    std::lock_guard lock(registryMutex());
    auto classes = registeredClasses();
    std::sort(classes.begin(), classes.end(),
              [](const auto* left, const auto* right) { return left->name() < right->name(); });
    return classes;
}

sys::objectdb::Configuration RealmProvider::configuration(std::filesystem::path file) {
    return sys::objectdb::Configuration{
        std::move(file),
        schemaVersion,
        &RealmProvider::migrate,
        objectClasses(),
    };
}

void RealmProvider::migrate(sys::objectdb::Migration& migration, std::uint64_t oldSchemaVersion) {
    for (const auto& step : migrationSteps()) {
        if (step->version() >= 1 && oldSchemaVersion < step->version()) {
            step->migrate(migration);
        }
    }
}

sys::objectdb::Database RealmProvider::open(const sys::objectdb::Configuration& configuration,
                                            const Report& report) {
    return openWaitingOutLocks(configuration, [&](const sys::objectdb::Configuration& attempt) {
        return openOrMoveAside(attempt, report);
    });
}

sys::objectdb::Database RealmProvider::realmOrError() {
    // One handle per thread, and on a pool thread one per serial queue whose jobs run there:
    // a queue's jobs may keep their handle from job to job (they never run at once), and jobs
    // of another queue on the same thread get a handle of their own.
    thread_local std::map<const sys::SerialQueue*, sys::objectdb::Database> handles;
    const sys::SerialQueue* sequence = sys::SerialQueue::current();
    if (const auto found = handles.find(sequence); found != handles.end()) {
        return found->second;
    }
    static std::once_flag firstOpen;
    static const auto appConfiguration = configuration(defaultFile());
    std::optional<sys::objectdb::Database> handle;
    // Only the process's first open may move a file aside: later ones open a file that other
    // connections already use.
    std::call_once(firstOpen, [&] {
        handle = open(appConfiguration, [](const std::string& message) {
            std::cerr << "Database: " << message << '\n';
        });
    });
    if (!handle) {
        handle = openWaitingOutLocks(appConfiguration, &sys::objectdb::Database::open);
    }
    return handles.emplace(sequence, std::move(*handle)).first->second;
}

} // namespace velmora
