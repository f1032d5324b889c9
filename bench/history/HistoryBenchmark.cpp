// The app's history of solved problems: 10,000 Equation records inserted (create or update),
// read back newest first, and deleted, through the app's database and through plain SQLite
// statements on the same kind of file, in one run.

#include "bench/history/AppHistory.hpp"
#include "bench/support/PlainHistory.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>

namespace {

namespace odb = sys::objectdb;
using velmora::Equation;

void insertApp(odb::Database& database) {
    database.write([&] {
        for (int i = 0; i < bench::historySize; ++i) {
            auto entry = bench::appHistoryEntry(i);
            database.add(entry, odb::UpdatePolicy::all);
        }
    });
}

void readApp(odb::Database& database) {
    const auto history = database.objects<Equation>().sorted(Equation::date, false);
    std::size_t bytes = 0;
    for (const auto entry : history) {
        bytes += entry.get(Equation::text).size() + entry.get(Equation::wolfram).size();
        benchmark::DoNotOptimize(entry.get(Equation::solutionQuery));
        benchmark::DoNotOptimize(entry.get(Equation::date));
    }
    benchmark::DoNotOptimize(bytes);
}

void deleteApp(odb::Database& database) {
    database.write([&] { database.remove(database.objects<Equation>()); });
}

} // namespace

int main(int argc, char** argv) {
    return bench::runHistoryBenchmarks(
        argc, argv, bench::ScratchFiles{"history-bench", ".realm"},
        bench::HistoryStore{"App", bench::openAppHistory, insertApp, readApp, deleteApp},
        bench::plainHistoryStore("Equation"));
}
