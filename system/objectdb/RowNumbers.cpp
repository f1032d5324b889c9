/*
 * Counts row numbers in memory, with one counter per class that is filled from the file when the
 * class is first used and then raised without further reads. Marking a class for keeping only sets
 * a flag on its counter; `save` later writes the flagged ones with the value they have reached by
 * then.
 */
#include "system/objectdb/RowNumbers.hpp"

#include "system/objectdb/Store.hpp"

#include <algorithm>
#include <string>

namespace sys::objectdb {
namespace {

// The mark's key in the metadata table, beside the schema version.
std::string highestRowKey(const ObjectSchema& schema) {
    return "highest_row." + schema.name();
}

} // namespace

std::int64_t RowNumbers::next(Store& store, const ObjectSchema& schema) {
    // With a highest number of 7 this gives 8 and leaves 8 behind, so the following call gives 9.
    return ++counter(store, schema).highest;
}

void RowNumbers::giveBack(const ObjectSchema& schema) {
    const auto it = std::find_if(counters_.begin(), counters_.end(),
                                 [&](const auto& entry) { return entry.first == &schema; });
    if (it != counters_.end()) {
        // Takes back only the latest number: giving back an earlier one would make `next` repeat a
        // number in use.
        --it->second.highest;
    }
}

void RowNumbers::keepHighest(Store& store, const ObjectSchema& schema) {
    // Loads the counter if need be, so call this while the rows still stand: after the deletion
    // the highest row may be lower.
    counter(store, schema).keep = true;
}

void RowNumbers::save(Store& store) {
    for (const auto& [schema, counter] : counters_) {
        if (!counter.keep) {
            continue;
        }
        auto& write =
            store.statement("INSERT OR REPLACE INTO objectdb_metadata (key, value) VALUES (?, ?)");
        write.bind(1, highestRowKey(*schema));
        write.bind(2, counter.highest);
        write.run();
    }
}

RowNumbers::Counter& RowNumbers::counter(Store& store, const ObjectSchema& schema) {
    for (auto& [known, counter] : counters_) {
        if (known == &schema) {
            return counter;
        }
    }
    const auto highest = readHighest(store, schema);
    // The reference holds until another class is added, which may move the vector's entries; the
    // callers use it at once.
    return counters_.emplace_back(&schema, Counter{highest, false}).second;
}

std::int64_t RowNumbers::readHighest(Store& store, const ObjectSchema& schema) {
    // Asked once and kept across clear(). SQLite makes sqlite_sequence only with the first
    // AUTOINCREMENT table, and a statement naming a missing table cannot be prepared.
    if (!hasSqliteCounters_) {
        auto& tables = store.statement(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'");
        hasSqliteCounters_ = tables.step();
        tables.reset();
    }
    auto& read = store.prepared(*hasSqliteCounters_ ? store.sql(schema).highestRowCounted
                                                    : store.sql(schema).highestRow);
    read.bind(1, highestRowKey(schema));
    if (*hasSqliteCounters_) {
        read.bind(2, schema.name());
    }
    read.step();
    const auto highest = read.columnInt(0);
    read.reset();
    return highest;
}

} // namespace sys::objectdb
