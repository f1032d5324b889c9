#include "system/foundation/TreeRemoval.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace sys {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

struct TreeRemovalTest : ::testing::Test {
    testing::TemporaryFolder root{"tree-removal"};
    testing::TemporaryFolder outside{"tree-removal-outside"};

    void SetUp() override { writeFile(outside.path() / "victim" / "keep.txt"); }
    bool outsideIsWhole() const { return fs::exists(outside.path() / "victim" / "keep.txt"); }
};

// Links inside the tree, at its end and on the way are never followed: the first two are
// removed as links, the last refuses the removal.
TEST_F(TreeRemovalTest, RemovesLinksAsLinksAndRefusesALinkOnTheWay) {
    writeFile(root.path() / "tree" / "a" / "b" / "file");
    writeFile(root.path() / "tree" / "top");
    fs::create_directory_symlink(outside.path() / "victim", root.path() / "tree" / "a" / "link");
    const TreeRemoval tree = removeTree(root.path() / "tree");
    EXPECT_FALSE(tree.error) << tree.error.message();
    EXPECT_EQ(tree.removed, 6u) << "two files, a link and three folders";
    EXPECT_FALSE(fs::exists(root.path() / "tree"));
    EXPECT_TRUE(outsideIsWhole());

    fs::create_directory_symlink(outside.path() / "victim", root.path() / "end");
    EXPECT_EQ(removeTree(root.path() / "end").removed, 1u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root.path() / "end")));
    EXPECT_TRUE(outsideIsWhole());

    // Documents swapped for a link to a folder outside
    fs::create_directory_symlink(outside.path(), root.path() / "Documents");
    const TreeRemoval through = removeTreeBelow(root.path(), "Documents/victim");
    EXPECT_TRUE(through.error == std::errc::too_many_symbolic_link_levels ||
                through.error == std::errc::not_a_directory)
        << through.error.message();
    EXPECT_EQ(through.removed, 0u);
    EXPECT_TRUE(outsideIsWhole());
}

TEST_F(TreeRemovalTest, AMissingItemIsNoErrorAndEscapingNamesAreRefused) {
    const TreeRemoval missing = removeTreeBelow(root.path(), "no/such/thing");
    EXPECT_FALSE(missing.error);
    EXPECT_EQ(missing.removed, 0u);
    for (const char* relative : {"../tree-removal-outside", "/tmp", "a/../b", ".", ""}) {
        EXPECT_EQ(removeTreeBelow(root.path(), relative).error,
                  std::make_error_code(std::errc::invalid_argument))
            << relative;
    }
}

// A tree deeper than the descriptors the process may open goes: folders are entered one at a
// time.
TEST_F(TreeRemovalTest, RemovesATreeOfAnyDepthWithFewDescriptors) {
    fs::path deepest = root.path() / "deep";
    for (int level = 0; level < 300; ++level) {
        deepest /= "d";
    }
    writeFile(deepest / "file");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    few.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    const TreeRemoval deep = removeTree(root.path() / "deep");
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(deep.error) << deep.error.message();
    EXPECT_EQ(deep.removed, 302u);
    EXPECT_FALSE(fs::exists(root.path() / "deep"));
}

} // namespace
} // namespace sys
