#include "Velmora/Shared/ProductName.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace velmora {
namespace {

// The string literals of a line of C++, outside include directives.
std::vector<std::string> literals(const std::string& line) {
    std::vector<std::string> found;
    if (line.find("#include") != std::string::npos) {
        return found;
    }
    std::size_t at = 0;
    while ((at = line.find('"', at)) != std::string::npos) {
        std::size_t end = at + 1;
        while (end < line.size() && line[end] != '"') {
            end += line[end] == '\\' ? 2 : 1;
        }
        if (end >= line.size()) {
            break;
        }
        found.push_back(line.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return found;
}

// Every text the app shows the product's name in takes it from the one constant: no other
// source of the app spells the name in a string literal.
TEST(ProductName, NoSourceOfTheAppSpellsTheNameInAText) {
    const char* data = std::getenv("VELMORA_TEST_DATA");
    ASSERT_TRUE(data) << "VELMORA_TEST_DATA is not set";
    const auto app = std::filesystem::path(data).parent_path().parent_path();
    ASSERT_TRUE(std::filesystem::exists(app / "Shared" / "ProductName.hpp"));
    std::vector<std::string> offenders;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(app)) {
        const auto& path = entry.path();
        const auto relative = path.lexically_relative(app).generic_string();
        if (!entry.is_regular_file() ||
            (path.extension() != ".cpp" && path.extension() != ".hpp") ||
            relative == "Shared/ProductName.hpp" || relative.find("tests/") != std::string::npos) {
            continue;
        }
        std::ifstream file(path);
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            for (const auto& text : literals(line)) {
                if (text.find(productName) != std::string::npos) {
                    offenders.push_back(relative + ":" + std::to_string(number));
                }
            }
        }
    }
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

} // namespace
} // namespace velmora
