// The store behind UserDefaults handles: the values in memory, and, for a store kept in a file,
// the changes written to it in coalesced flushes on a queue.
#pragma once

#include "system/defaults/UserDefaults.hpp"
#include "system/foundation/StateFile.hpp"
#include "system/runtime/Executor.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace sys {

// Every operation is safe from any thread. A change is made in memory at once (its cost does not
// depend on the size of the file) and a flush is posted to the writer; changes made before the
// flush runs are written together by it. Each entry is kept encoded as the file's text, so a
// flush writes the file once, joining the encoded entries, without encoding unchanged values
// again. `flush` writes at once.
class UserDefaults::Store : public std::enable_shared_from_this<Store> {
public:
    // A file larger than this is not read but set aside as damaged: the values the app keeps
    // in its defaults come to far less.
    static constexpr std::size_t maximumFileBytes = 64 * 1024 * 1024;

    // A store in memory only.
    Store()
        : loaded_(true) {}
    // Reads the file (under its lock) now; flushes run as jobs of `writer`, which must outlive
    // the store.
    Store(std::filesystem::path file, Executor& writer);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::optional<PropertyListValue> object(const std::string& key);
    PropertyListValue::Dictionary dictionaryRepresentation();
    void set(PropertyListValue value, const std::string& key);
    void remove(const std::string& key);
    // Writes every pending change now; true when the file (if any) holds every one.
    bool flush();

private:
    // A change not yet in the file: the value set, or nothing for a removal, and the number of
    // the change, so that a flush clears only the changes it wrote.
    struct Pending {
        std::optional<PropertyListValue> value;
        std::uint64_t change = 0;
    };
    using Encoded = std::shared_ptr<const std::string>;

    void loadOnce();
    void reload();
    void apply(const std::string& key, const std::optional<PropertyListValue>& value);
    void changed(const std::string& key, std::optional<PropertyListValue> value);
    void report(const std::string& what) const;
    void setAside(const std::string& damage);

    std::optional<StateFile> file_;
    Executor* writer_ = nullptr;
    std::mutex mutex_;
    PropertyListValue::Dictionary values_;
    // Every entry of the file as it is to be written: readable ones and the ones that hold no
    // value of a known form (kept as they were read, their keys in `unreadable_`).
    std::map<std::string, Encoded> encoded_;
    std::set<std::string> unreadable_;
    std::map<std::string, Pending> pending_;
    std::uint64_t changes_ = 0;
    // The file as this store last read or wrote it: another process's write changes it.
    std::optional<StateFile::Stamp> stamp_;
    bool loaded_ = false;
    bool flushPosted_ = false;
};

} // namespace sys
