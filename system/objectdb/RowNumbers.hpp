// The row numbers of new objects. A new object takes the number after the highest its class
// ever used, so the number of a deleted object never comes back: a handle of a deleted object
// stays invalidated instead of reading a newer object.
#pragma once

#include "system/objectdb/ObjectSchema.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace sys::objectdb {

class Store;

// The highest number of a class is its highest row, or, once rows at the top were deleted,
// the mark this keeps in the layer's metadata table (and in files whose tables were made with
// AUTOINCREMENT, SQLite's own counter, which those tables go on keeping). It is read once per
// class and write transaction, under the writers' turn, and the mark is written at the commit
// only when rows of the class were deleted: inserts write nothing but their rows.
class RowNumbers {
public:
    // The number of a new row of the class.
    std::int64_t next(Store& store, const ObjectSchema& schema);
    // The number that `next` just gave was not used (the write updated an existing row).
    void giveBack(const ObjectSchema& schema);
    // Rows of the class are about to be deleted (or its table rebuilt): the highest number is
    // written to the file at the commit.
    void keepHighest(Store& store, const ObjectSchema& schema);

    // Writes the marks of the transaction; runs inside it, before the commit.
    void save(Store& store);
    // After a commit or a rollback: the next transaction reads the numbers again, since
    // another connection may have written in between.
    void clear() { counters_.clear(); }

private:
    struct Counter {
        std::int64_t highest = 0;
        bool keep = false;
    };

    Counter& counter(Store& store, const ObjectSchema& schema);
    std::int64_t readHighest(Store& store, const ObjectSchema& schema);

    // A transaction writes few classes: looked up by address in a short list.
    std::vector<std::pair<const ObjectSchema*, Counter>> counters_;
    // Whether the file has SQLite's AUTOINCREMENT counters (files made before these numbers).
    std::optional<bool> hasSqliteCounters_;
};

} // namespace sys::objectdb
