// A JSON file read and written whole inside one exclusive access: the access holds an advisory
// lock on the sibling file "<path>.lock" from start to end, so that threads and processes
// sharing the file read, change and write it one after the other. The lock sits on its own file
// because a write renames a new file over the data file, which would drop a lock held on it.
#pragma once

#include "libs/diagnostics/FileBytes.hpp"
#include "libs/diagnostics/LockedFile.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace lurkwell {

// Valid only inside the access that handed it out. A handler without a path reads nothing and
// writes nothing.
template <class Value>
class MutexFileHandler {
public:
    explicit MutexFileHandler(std::optional<std::filesystem::path> path)
        : path_(std::move(path)) {}

    // The stored value; nothing when the file is empty. Throws the read's std::system_error or
    // the decoder's sys::DecodingError.
    std::optional<Value> read() const {
        const std::optional<std::string> bytes = readBytes();
        if (!bytes) {
            return std::nullopt;
        }
        return sys::JSONDecoder().decode<Value>(*bytes);
    }

    // Replaces the content with the value's JSON. Throws the encoder's sys::EncodingError or the
    // write's std::system_error; on a throw the old content stays.
    void write(const Value& value) const { writeBytes(sys::JSONEncoder().encodeToString(value)); }

    std::optional<std::string> readBytes() const {
        return path_ ? fileBytes::read(*path_) : std::nullopt;
    }
    void writeBytes(std::string_view bytes) const {
        if (path_) {
            fileBytes::replace(*path_, bytes);
        }
    }
    // Keeps the present content under another name (see fileBytes::moveAside); the file is then
    // missing, which reads as empty.
    std::optional<std::filesystem::path> moveAside() const {
        return path_ ? std::optional(fileBytes::moveAside(*path_)) : std::nullopt;
    }

private:
    std::optional<std::filesystem::path> path_;
};

template <class Value>
struct FileStorage {
    using Body = std::function<void(MutexFileHandler<Value>& handler)>;
    using WithExclusiveAccess = std::function<void(bool waitForLock, const Body& body)>;

    WithExclusiveAccess _withExclusiveAccess;

    // The file at `path`; nothing is opened before the first access. The first access creates
    // the file empty (mode 0600). Opening the lock file fails with LockedFile::Error
    // (cannotOpenFile), locking with LockedFile::LockingError.
    explicit FileStorage(std::filesystem::path path)
        : _withExclusiveAccess([path](bool waitForLock, const Body& body) {
            std::filesystem::path lockPath = path;
            lockPath += ".lock";
            const LockedFile lock(lockPath, waitForLock);
            fileBytes::touch(path);
            MutexFileHandler<Value> handler(path);
            body(handler);
        }) {}

    explicit FileStorage(WithExclusiveAccess withExclusiveAccess)
        : _withExclusiveAccess(std::move(withExclusiveAccess)) {}

    // A storage that holds nothing: every read gives nothing, every write is dropped.
    static FileStorage nothing() {
        return FileStorage(WithExclusiveAccess([](bool, const Body& body) {
            MutexFileHandler<Value> handler(std::nullopt);
            body(handler);
        }));
    }

    // Runs the body with the lock held and answers its result; the lock is released however
    // the body ends.
    template <class Function>
    std::invoke_result_t<Function&, MutexFileHandler<Value>&>
    withExclusiveAccess(bool waitForLock, Function&& body) const {
        using Result = std::invoke_result_t<Function&, MutexFileHandler<Value>&>;
        if constexpr (std::is_void_v<Result>) {
            _withExclusiveAccess(waitForLock,
                                 [&](MutexFileHandler<Value>& handler) { body(handler); });
        } else {
            std::optional<Result> result;
            _withExclusiveAccess(waitForLock, [&](MutexFileHandler<Value>& handler) {
                result.emplace(body(handler));
            });
            return std::move(*result);
        }
    }
};

} // namespace lurkwell
