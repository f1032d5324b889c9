#include "system/foundation/StateFile.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder of a fixed name in a shared place is used only when it is the process's own.
TEST(StateFile, APrivateFolderIsMadeOrTakenOnlyWhenItIsTheProcesssOwn) {
    const sys::testing::TemporaryFolder temporary{"state-file"};
    const fs::path folder = temporary.path() / "private";
    auto mode = [&] {
        struct stat status{};
        EXPECT_EQ(::lstat(folder.c_str(), &status), 0);
        return status.st_mode & 07777;
    };

    sys::StateFile::makePrivateFolder(folder);
    EXPECT_EQ(mode(), 0700u);
    sys::StateFile::makePrivateFolder(folder); // the process's own, made before

    const fs::path elsewhere = temporary.path() / "elsewhere";
    const std::vector<std::pair<const char*, std::function<void()>>> refused{
        {"writable by everyone", [&] { fs::permissions(folder, fs::perms::all); }},
        {"writable by the group", [&] { ::chmod(folder.c_str(), 0770); }},
        {"sticky and writable by everyone", [&] { ::chmod(folder.c_str(), 01777); }},
        {"owned by another user", [&] { ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0); }},
        {"a link to a folder of the process's own",
         [&] {
             fs::remove(folder);
             fs::create_directory(elsewhere);
             ::chmod(elsewhere.c_str(), 0700);
             fs::create_directory_symlink(elsewhere, folder);
         }},
        {"a file",
         [&] {
             fs::remove(folder);
             std::ofstream(folder) << "x";
         }},
    };
    for (const auto& [name, prepare] : refused) {
        SCOPED_TRACE(name);
        if (std::string_view(name) == "owned by another user" && ::geteuid() != 0) {
            continue; // only the super-user can give a folder away
        }
        fs::remove_all(folder);
        fs::remove_all(elsewhere);
        sys::StateFile::makePrivateFolder(folder);
        prepare();
        EXPECT_THROW(sys::StateFile::makePrivateFolder(folder), sys::StateFileError);
    }
}

// Reading never waits on a named pipe or a folder in the file's place: both fail as unreadable.
TEST(StateFile, ReadingSomethingThatIsNotARegularFileFailsAtOnce) {
    const sys::testing::TemporaryFolder temporary{"state-file"};
    const fs::path pipe = temporary.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_THROW(sys::StateFile(pipe).read(1024), sys::StateFileError);
    EXPECT_THROW(sys::StateFile(temporary.path()).read(1024), sys::StateFileError);
    EXPECT_EQ(sys::StateFile(temporary.path() / "missing").read(1024), std::nullopt);
}

} // namespace
