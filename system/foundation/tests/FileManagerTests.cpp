/*
 * Checks how the default home folder is chosen from the environment. An absolute VELMORA_HOME is
 * taken as it stands, next comes an absolute XDG_DATA_HOME with "velmora" added, and last the
 * user's home with .local/share/velmora. The manager is asked again in each block and has to
 * answer for the variables of that moment.
 */
#include "system/foundation/FileManager.hpp"
#include "system/testing/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace sys {
namespace {

using Variable = testing::ScopedEnvironmentVariable;

TEST(FileManager, TheDefaultHomeIsUnderTheUsersDataFolderNeverTheWorkingOrTemporaryFolder) {
    // Stands for the whole test, so that a value from the surrounding environment cannot decide
    // the results. Inner blocks put their own value over it.
    const Variable configured("VELMORA_HOME", nullptr);
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    const std::filesystem::path accountHome = account->pw_dir;
    {
        const Variable data("XDG_DATA_HOME", nullptr);
        const Variable home("HOME", "/home/someone");
        EXPECT_EQ(FileManager::defaultManager().homeDirectory(),
                  std::filesystem::path("/home/someone/.local/share/velmora"));
    }
    // A HOME that is not an absolute path is passed over for the directory in the account
    // database, so the result does not depend on the working folder.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative"}) {
        const Variable unset("HOME", home);
        const Variable data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(FileManager::userHome(), accountHome);
        EXPECT_EQ(FileManager::defaultManager().homeDirectory(),
                  accountHome / ".local" / "share" / "velmora");
    }
    {
        const Variable data("XDG_DATA_HOME", "/data/of/user");
        EXPECT_EQ(FileManager::defaultManager().homeDirectory(),
                  std::filesystem::path("/data/of/user/velmora"));
    }
    for (const char* relative : {".", "home", "../elsewhere"}) {
        const Variable configuredRelative("VELMORA_HOME", relative);
        const Variable data("XDG_DATA_HOME", "/data/of/user");
        EXPECT_EQ(FileManager::defaultManager().homeDirectory(),
                  std::filesystem::path("/data/of/user/velmora"))
            << "a relative VELMORA_HOME is refused";
    }
    {
        const Variable absolute("VELMORA_HOME", "/velmora/home");
        EXPECT_EQ(FileManager::defaultManager().homeDirectory(),
                  std::filesystem::path("/velmora/home"));
    }
    {
        // "data" is relative and is passed over as well, which brings the choice back to HOME.
        const Variable relative("XDG_DATA_HOME", "data");
        const Variable home("HOME", "/home/someone");
        EXPECT_EQ(FileManager::defaultManager().homeDirectory(),
                  std::filesystem::path("/home/someone/.local/share/velmora"));
    }
}

} // namespace
} // namespace sys
