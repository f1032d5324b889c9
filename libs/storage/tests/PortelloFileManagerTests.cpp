/*
 * These tests run the store that keeps one identifier in a file, mostly against a file system in
 * memory and once against the real disk. Building the store already asks for the library folder
 * and creates a folder in it, so tests that change the fake do so before they build the store.
 * Writes go through the file manager while reads go through a separate provider, which is why the
 * fake also hands out a reader over its own map. The assertions then compare what the store
 * reports with what the fake recorded.
 */
#include "libs/storage/TorvPortello/LiveFileManager.hpp"
#include "libs/storage/TorvPortello/PortelloError.hpp"
#include "libs/storage/TorvPortello/PortelloFileManagerImpl.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using torvportello::PortelloFileManagerImpl;
using Portello = torvportello::Portello::Error;

// A file system in memory that records what was done to it.
class FakeFileSystem : public torvportello::FileManagerFacade {
public:
    // Files and folders both count as existing, so one call answers for either kind of path.
    bool fileExists(const fs::path& path) const override {
        return files.contains(path) || folders.contains(path);
    }
    // The path is recorded even when nothing is stored under it, so a needless removal would show
    // up in `removed`.
    void removeItem(const fs::path& path) override {
        removed.push_back(path);
        files.erase(path);
    }
    fs::path url(sys::SearchPathDirectory, bool) override { return library; }
    // A call that does not ask for intermediate folders fails the running test, though the folder
    // is still recorded.
    void createDirectory(const fs::path& path, bool withIntermediateDirectories) override {
        EXPECT_TRUE(withIntermediateDirectories);
        folders.insert(path);
    }
    // An existing entry is overwritten without complaint, so the fake does not force a removal
    // first; a test has to look at `removed` for that. Absent contents become empty text, and a
    // refusal leaves the map as it was.
    bool createFile(const fs::path& path, const std::optional<sys::Data>& contents) override {
        if (!canCreateFiles) {
            return false;
        }
        files[path] = sys::stringFromData(contents.value_or(sys::Data{}));
        return true;
    }
    fs::path containerURL(const std::string&) override {
        throw torvportello::FacadeError::cannotRetrieveContainerURL();
    }
    // The throw comes before the insert, so a refused path never appears in `excluded`.
    void excludeFromBackup(const fs::path& path) override {
        if (!canExclude) {
            throw std::runtime_error("exclusion refused");
        }
        excluded.insert(path);
    }

    // The closure keeps a plain `this`, so the fake must outlive every store that reads through
    // it. It looks into `files` at each call and therefore sees files written after the store was
    // built.
    PortelloFileManagerImpl::IdProvider reader() {
        return [this](const std::string& path) {
            const auto found = files.find(path);
            if (found == files.end()) {
                throw std::runtime_error("no such file");
            }
            return found->second;
        };
    }

    fs::path library = "/home/app/Library";
    std::set<fs::path> folders;
    std::map<fs::path, std::string> files;
    std::set<fs::path> excluded;
    std::vector<fs::path> removed;
    bool canCreateFiles = true;
    bool canExclude = true;
};

const std::string identifier = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

class IdentifierFile : public testing::Test {
protected:
    PortelloFileManagerImpl makeStore() {
        return PortelloFileManagerImpl(fileSystem, fileSystem->reader());
    }

    std::shared_ptr<FakeFileSystem> fileSystem = std::make_shared<FakeFileSystem>();
    // This matches the default `library` value only; a test that changes `library` has to spell
    // out its own path.
    const fs::path file = "/home/app/Library/Portello/notBackuppableId";
};

TEST_F(IdentifierFile, AFreshInstallHasAFolderButNoIdentifierUntilOneIsWritten) {
    PortelloFileManagerImpl store = makeStore();
    EXPECT_TRUE(fileSystem->folders.contains("/home/app/Library/Portello"));
    EXPECT_EQ(store.notBackuppableIdFilePath(), file.string());
    EXPECT_THROW(store.readNotBackuppableId(), Portello);

    store.writeNotBackuppableId(identifier);

    EXPECT_EQ(fileSystem->files.at(file), identifier);
    EXPECT_TRUE(fileSystem->excluded.contains(file));
    EXPECT_EQ(store.readNotBackuppableId(), identifier);
}

// One removal for two writes: the first finds no file to remove, the second removes the file
// holding "OLD".
TEST_F(IdentifierFile, AWriteReplacesTheOldFile) {
    PortelloFileManagerImpl store = makeStore();
    store.writeNotBackuppableId("OLD");
    store.writeNotBackuppableId(identifier);
    EXPECT_EQ(fileSystem->removed, std::vector<fs::path>{file});
    EXPECT_EQ(store.readNotBackuppableId(), identifier);
}

// The space must stay a space: a path in URL form would give `my%20app` and name a different
// folder.
TEST_F(IdentifierFile, PathsAreTheFolderPathsAsTheyStand) {
    fileSystem->library = "/home/my app/Library";
    EXPECT_EQ(makeStore().notBackuppableIdFilePath(),
              "/home/my app/Library/Portello/notBackuppableId");
}

// A refused creation does not throw. The caller can notice it only from the printed line or from
// the next read, which fails because no file was stored.
TEST_F(IdentifierFile, AFileThatCannotBeCreatedIsOnlyReported) {
    fileSystem->canCreateFiles = false;
    PortelloFileManagerImpl store = makeStore();
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(store.writeNotBackuppableId(identifier));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\"[Portello] Failed to create id file\"\n");
    EXPECT_THROW(store.readNotBackuppableId(), Portello);
}

// The file is created before it is excluded from backup, so an exception from the write does not
// mean that nothing was stored: the identifier stays on disk without the exclusion.
TEST_F(IdentifierFile, AFailedBackupExclusionFailsTheWriteAfterTheFileIsWritten) {
    fileSystem->canExclude = false;
    PortelloFileManagerImpl store = makeStore();
    EXPECT_THROW(store.writeNotBackuppableId(identifier), std::runtime_error);
    EXPECT_EQ(fileSystem->files.at(file), identifier);
}

// The constructor catches the failed folder lookup and prints it, so the object exists but has no
// usable path, and each later call throws. The message is printed as a quoted string, which turns
// `no "Library"` into `no \"Library\"`.
TEST_F(IdentifierFile, AMissingBaseFolderIsReportedAndEveryPathFails) {
    testing::internal::CaptureStdout();
    PortelloFileManagerImpl store(fileSystem, fileSystem->reader(), [](auto&) -> fs::path {
        throw std::runtime_error("no \"Library\"");
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\"[Portello] failed to create path: no \\\"Library\\\"\"\n");
    EXPECT_THROW(store.notBackuppableIdFilePath(), std::runtime_error);
    EXPECT_THROW(store.readNotBackuppableId(), std::runtime_error);
    EXPECT_THROW(store.writeNotBackuppableId(identifier), std::runtime_error);
}

TEST(LiveIdentifierFile, KeepsTheIdentifierInARealFile) {
    const sys::testing::TemporaryFolder temporary{"portello-test"};
    // The test does not create this folder itself, so the store has to make both it and `Portello`
    // inside it. The space in the name checks path handling on a real disk.
    const fs::path base = temporary.path() / "Library folder";
    auto live = std::make_shared<torvportello::LiveFileManager>();
    PortelloFileManagerImpl store(live, PortelloFileManagerImpl::readTextFile,
                                  [&](auto&) { return base; });

    EXPECT_TRUE(fs::is_directory(base / "Portello"));
    EXPECT_THROW(store.readNotBackuppableId(), Portello);
    store.writeNotBackuppableId("FIRST");
    store.writeNotBackuppableId(identifier);
    // The identifier has 32 hexadecimal digits and 4 hyphens, so 36 bytes means no line end was
    // added and nothing of "FIRST" is left; appending would have given 41.
    EXPECT_EQ(fs::file_size(base / "Portello" / "notBackuppableId"), 36u);
    EXPECT_EQ(store.readNotBackuppableId(), identifier);
    EXPECT_THROW(live->containerURL("group.com.velmora"), torvportello::FacadeError);
    EXPECT_EQ(PortelloFileManagerImpl::libraryFolder(*live),
              sys::FileManager::defaultManager()
                  .urls(sys::SearchPathDirectory::libraryDirectory)
                  .front());
    fs::remove_all(base.parent_path());
}

} // namespace
