/*
 * Checks the document folder lookup and file creation dates inside a temporary home folder. The
 * fixture points an environment variable at that folder before each test and clears it afterwards.
 */
#include "libs/foundation/FileHelpers.hpp"
#include "system/foundation/FileManager.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace tamblin {
namespace {

class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("VELMORA_HOME", home_.c_str(), 1); }
    // The environment belongs to the whole process, so a leftover value would reach later tests.
    void TearDown() override { ::unsetenv("VELMORA_HOME"); }

    // Must be declared before home_, which binds to this folder's path, because members are
    // initialised in order of declaration.
    sys::testing::TemporaryFolder temporary_{"velmora-file-helpers"};
    const std::filesystem::path& home_ = temporary_.path();
};

TEST_F(FileHelpers, DocumentFolderLivesUnderTheConfiguredHome) {
    const auto documents = documentDirectoryURL();
    ASSERT_TRUE(documents.has_value());
    EXPECT_EQ(*documents, home_ / "Documents");
    EXPECT_TRUE(std::filesystem::is_directory(*documents));
    EXPECT_EQ(sys::FileManager::defaultManager().urls(sys::SearchPathDirectory::cachesDirectory),
              std::vector<std::filesystem::path>{home_ / "Library/Caches"});
}

TEST_F(FileHelpers, CreationDateOfAnItemOrAbsentWhenMissing) {
    // Five seconds of slack, as file timestamps can be coarser than the clock.
    const auto before = sys::Date::now().addingTimeInterval(-5);
    const auto file = *documentDirectoryURL() / "item.txt";
    // The temporary stream closes at the end of this statement, so the file is written before its
    // date is read.
    std::ofstream(file) << "x";
    const auto created = creationDate(file);
    ASSERT_TRUE(created.has_value());
    EXPECT_GE(*created, before);
    EXPECT_FALSE(creationDate(home_ / "does-not-exist").has_value());
}

} // namespace
} // namespace tamblin
