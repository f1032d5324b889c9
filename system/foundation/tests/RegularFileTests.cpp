#include "system/foundation/RegularFile.hpp"
#include "system/testing/HostileFiles.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Nothing but a regular file is opened, for reading or writing, and none of it waits: a named
// pipe without a peer, a device, a folder and (where refused) a link fail at once.
TEST(RegularFile, WhatIsNotARegularFileIsRefusedAtOnceInEveryMode) {
    const sys::testing::TemporaryFolder temporary{"regular-file"};
    const fs::path pipe = temporary.path() / "pipe";
    sys::testing::makePipe(pipe);
    const fs::path target = temporary.path() / "target";
    writeText(target, "content");
    const fs::path link = temporary.path() / "link";
    fs::create_symlink(target, link);
    const std::vector<fs::path> refused = {pipe, "/dev/null", temporary.path(), link};
    const std::vector<int> modes = {O_RDONLY, O_WRONLY | O_CREAT, O_RDWR | O_CREAT,
                                    O_WRONLY | O_CREAT | O_TRUNC | O_APPEND};
    for (const fs::path& path : refused) {
        for (const int mode : modes) {
            const bool returned = sys::testing::returnsWithin(5s, pipe, [&] {
                EXPECT_THROW(sys::openRegularFile(path, mode, sys::Links::refuse), sys::FileError)
                    << path << " mode " << mode;
            });
            EXPECT_TRUE(returned) << path << " mode " << mode << " waited";
        }
        EXPECT_THROW(sys::readRegularFile(path, 100, sys::Links::refuse), sys::FileError) << path;
    }
    EXPECT_EQ(sys::readRegularFile(link, 100, sys::Links::follow), "content");
    const auto file = sys::openRegularFile(target, O_RDONLY, sys::Links::refuse);
    ASSERT_TRUE(file);
    EXPECT_EQ(::fcntl(file->get(), F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks as usual";
}

// A whole-file read ends at its limit: a file of the limit's size reads, one byte more is too
// large, and a huge sparse file is refused from its size, before any of it is in memory.
TEST(RegularFile, AReadStopsAtItsLimit) {
    const sys::testing::TemporaryFolder temporary{"regular-file"};
    const fs::path file = temporary.path() / "file";
    writeText(file, "12345");
    EXPECT_EQ(sys::readRegularFile(file, 5, sys::Links::refuse), "12345");
    EXPECT_THROW(sys::readRegularFile(file, 4, sys::Links::refuse), sys::FileTooLargeError);
    EXPECT_EQ(sys::readRegularFile(temporary.path() / "missing", 5, sys::Links::refuse),
              std::nullopt);

    const fs::path huge = temporary.path() / "huge";
    sys::testing::makeSparseFile(huge);
    const std::size_t peakBefore = sys::testing::peakResidentBytes();
    try {
        sys::readRegularFile(huge, 64 << 20, sys::Links::refuse);
        ADD_FAILURE() << "a huge file was read";
    } catch (const sys::FileTooLargeError& refused) {
        EXPECT_EQ(refused.code(), std::errc::file_too_large);
        EXPECT_NE(std::string(refused.what()).find(huge.string()), std::string::npos);
    }
    EXPECT_LT(sys::testing::peakResidentBytes() - peakBefore, std::size_t{16} << 20);
}

} // namespace
