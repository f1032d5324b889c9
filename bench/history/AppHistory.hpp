// The app's history as the history benchmarks use it: its database opened as the app opens it,
// and the entry of the `i`th problem.
#pragma once

#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Solving/Equation.hpp"
#include "bench/support/HistoryBenchmarks.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace bench {

inline sys::objectdb::Database openAppHistory(const std::filesystem::path& file) {
    return velmora::RealmProvider::open(
        velmora::RealmProvider::configuration(file),
        [](const std::string& message) { throw std::runtime_error(message); });
}

inline velmora::Equation appHistoryEntry(int i) {
    const auto text = problem(i);
    return velmora::Equation::of({text, "x=" + std::to_string(i), "solve " + text, false},
                                 sys::Date{double(i)});
}

} // namespace bench
