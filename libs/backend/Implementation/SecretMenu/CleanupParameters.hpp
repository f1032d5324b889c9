// What the app adds to the staff's storage cleaning beyond the fixed stores.
#pragma once

#include "system/runtime/Task.hpp"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kestrin {

struct CleanupParameters {
    // Files or folders removed after the contents of Documents and Library.
    std::set<std::filesystem::path> files;
    // User-defaults suites cleaned with the standard user defaults.
    std::set<std::string> suiteNames;
    // Further steps, awaited one at a time in this order after the stores are cleaned.
    std::vector<std::function<sys::Task<void>()>> custom;
};

} // namespace kestrin
