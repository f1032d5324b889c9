#include "libs/analytics/Sources/Core/PendingEventJournal.hpp"

#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/foundation/RegularFile.hpp"
#include "system/foundation/StateFile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace vesko {
namespace {

// Above this many lines more than twice the list's length, the file is rewritten.
constexpr std::size_t surplusLines = 1024;

// One line of the file, read as a change.
struct JournalLine {
    std::optional<StoredEvent> added;
    std::vector<std::string> removed;

    explicit JournalLine(const sys::Decoder& decoder) {
        if (decoder.contains("add")) {
            added = decoder.decode<StoredEvent>("add");
        } else {
            removed = decoder.decode<std::vector<std::string>>("remove");
        }
    }
};

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file) {
    throw sys::StateFileError(std::error_code(errno, std::generic_category()),
                              what + " " + file.string());
}

} // namespace

PendingEventJournal::PendingEventJournal(std::filesystem::path file)
    : file_(std::move(file)) {}

PendingEventJournal::~PendingEventJournal() {
    closeDescriptor();
}

std::optional<std::vector<StoredEvent>> PendingEventJournal::load() {
    const sys::StateFile file(file_);
    std::optional<std::string> content;
    try {
        content = file.read(maximumFileBytes);
    } catch (const sys::FileTooLargeError& failure) {
        // Damaged as a whole: kept for inspection, and refused like a file that cannot be read.
        const auto aside = file.moveAside(".damaged");
        throw sys::StateFileError(failure.code(),
                                  std::string(failure.what()) + "; " +
                                      (aside ? "moved to " + aside->string()
                                             : std::string("it could not be moved aside")));
    }
    if (!content) {
        return std::nullopt;
    }
    // An addition survives unless a later line removes its identifier: one pass gathers each
    // identifier's last removal, a second keeps the additions after it, so that the cost stays
    // linear in the file's size however many removals it holds.
    std::vector<std::pair<std::size_t, StoredEvent>> additions;
    std::unordered_map<std::string, std::size_t> lastRemoval;
    std::size_t lines = 0;
    std::string_view rest = *content;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            break; // cut off while it was written: never a whole change
        }
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        ++lines;
        try {
            auto change = sys::JSONDecoder().decode<JournalLine>(line);
            if (change.added) {
                additions.emplace_back(lines, std::move(*change.added));
            }
            for (std::string& id : change.removed) {
                lastRemoval.insert_or_assign(std::move(id), lines);
            }
        } catch (const sys::DecodingError&) {
            // this line only
        }
    }
    std::vector<StoredEvent> events;
    events.reserve(additions.size());
    for (auto& [line, event] : additions) {
        const auto removal = lastRemoval.find(event.id);
        if (removal == lastRemoval.end() || removal->second < line) {
            events.push_back(std::move(event));
        }
    }
    lineCount_ = lines;
    // A cut-off last line must go before anything is appended behind it.
    mustRewrite_ = !rest.empty();
    return events;
}

std::string PendingEventJournal::additionLine(const StoredEvent& event) {
    return "{\"add\":" + sys::JSONEncoder().encodeToString(event) + "}\n";
}

std::string PendingEventJournal::removalLine(const std::set<std::string>& ids) {
    return "{\"remove\":" +
           sys::JSONEncoder().encodeToString(std::vector<std::string>(ids.begin(), ids.end())) +
           "}\n";
}

void PendingEventJournal::append(const std::string& line, const std::vector<StoredEvent>& events) {
    if (mustRewrite_ || lineCount_ + 1 > 2 * events.size() + surplusLines) {
        rewrite(events); // `events` already holds the change
        return;
    }
    appendLine(line);
}

void PendingEventJournal::appendLine(const std::string& line) {
    if (descriptor_ < 0) {
        openForAppending();
    }
    if (const int error = sys::writeAll(descriptor_, line); error != 0) {
        // A part of the line may be in the file: the next change rewrites the file whole.
        mustRewrite_ = true;
        errno = error;
        fail("Cannot append to", file_);
    }
    ++lineCount_;
}

void PendingEventJournal::rewrite(const std::vector<StoredEvent>& events) {
    std::string content;
    for (const StoredEvent& event : events) {
        try {
            content += additionLine(event);
        } catch (const sys::EncodingError&) {
            // Kept in memory only: a line the reader would refuse is never written.
        }
    }
    closeDescriptor();
    sys::StateFile(file_).write(content);
    lineCount_ = events.size();
    mustRewrite_ = false;
}

void PendingEventJournal::openForAppending() {
    sys::StateFile::makeFolders(file_.parent_path());
    auto descriptor = sys::openRegularFile(file_, O_RDWR | O_APPEND | O_CREAT, sys::Links::refuse);
    if (!descriptor) {
        fail("Cannot create", file_);
    }
    const int fd = descriptor->get();
    struct stat status{};
    if (::fstat(fd, &status) != 0) {
        fail("Cannot read the size of", file_);
    }
    char last = '\n';
    if (status.st_size > 0 &&
        sys::retryingOnSignal([&] { return ::pread(fd, &last, 1, status.st_size - 1); }) != 1) {
        fail("Cannot read the end of", file_);
    }
    if (last != '\n') {
        if (const int error = sys::writeAll(fd, "\n"); error != 0) {
            errno = error;
            fail("Cannot append to", file_);
        }
    }
    descriptor_ = descriptor->release();
}

void PendingEventJournal::closeDescriptor() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

} // namespace vesko
