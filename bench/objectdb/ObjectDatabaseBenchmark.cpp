// The object database against plain SQLite statements on the same kind of file: a history
// of 10,000 entries inserted (create or update), read back sorted by date, and deleted.

#include "bench/support/HistoryBenchmarks.hpp"
#include "bench/support/PlainHistory.hpp"
#include "system/objectdb/Database.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

namespace odb = sys::objectdb;

// Maps a history entry to the object database and gives the shared runner one function each for
// opening, inserting, reading and deleting. The last three take the open database and keep no
// state of their own: reading and deleting work on whatever entries are stored when they are
// called. The plain store is handed over beside them, so both sides go through the same runner.
class HistoryEntry : public odb::Object {
public:
    static constexpr std::string_view className = "HistoryEntry";
    static constexpr odb::Property<sys::Date> date{"date"};
    static constexpr odb::Property<std::string> text{"text"};
    static constexpr odb::Property<std::optional<std::string>> solutionQuery{"solutionQuery"};
    static constexpr odb::Property<std::string> wolfram{"wolfram"};
    static const odb::ObjectSchema& schema() {
        // Built once on the first call and kept for the rest of the program, so the pointer that
        // openMapped puts into the configuration stays valid.
        static const odb::ObjectSchema value{className, text, date, text, solutionQuery, wolfram};
        return value;
    }

    HistoryEntry()
        : Object(schema()) {}
    explicit HistoryEntry(odb::Object object)
        : Object(std::move(object)) {}
};

odb::Database openMapped(const std::filesystem::path& file) {
    return odb::Database::open(odb::Configuration{file, 11, nullptr, {&HistoryEntry::schema()}});
}

void insertMapped(odb::Database& database) {
    // One write surrounds the whole loop, so all the entries share a transaction.
    database.write([&] {
        for (int i = 0; i < bench::historySize; ++i) {
            // The same texts made the same way as the plain side's.
            auto text = bench::problem(i);
            HistoryEntry entry;
            entry.set(HistoryEntry::date, sys::Date{double(i)});
            entry.set(HistoryEntry::solutionQuery, "x=" + std::to_string(i));
            entry.set(HistoryEntry::wolfram, "solve " + text);
            // Moved last, because the wolfram value above is still built from the text.
            entry.set(HistoryEntry::text, std::move(text));
            database.add(entry, odb::UpdatePolicy::all);
        }
    });
}

void readMapped(odb::Database& database) {
    const auto history = database.objects<HistoryEntry>().sorted(HistoryEntry::date, false);
    std::size_t bytes = 0;
    for (const auto entry : history) {
        // Every field, as the plain side reads every column.
        bytes += entry.get(HistoryEntry::text).size() + entry.get(HistoryEntry::wolfram).size();
        // These two values enter no sum, so they are handed over here to keep the compiler from
        // dropping the reads.
        benchmark::DoNotOptimize(entry.get(HistoryEntry::solutionQuery));
        benchmark::DoNotOptimize(entry.get(HistoryEntry::date));
    }
    benchmark::DoNotOptimize(bytes);
}

void deleteMapped(odb::Database& database) {
    database.write([&] { database.remove(database.objects<HistoryEntry>()); });
}

} // namespace

int main(int argc, char** argv) {
    return bench::runHistoryBenchmarks(
        argc, argv, bench::ScratchFiles{"objectdb-bench", ".db"},
        bench::HistoryStore{"Mapped", openMapped, insertMapped, readMapped, deleteMapped},
        bench::plainHistoryStore("history"));
}
