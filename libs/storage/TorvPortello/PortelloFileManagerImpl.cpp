/*
 * Keeps one identifier as a text file in a "Portello" folder under whatever folder the provider
 * names. The constructor prepares the folder, and reading and writing each work out the path
 * afresh. Reading goes through the injected `idProvider_`, while writing goes through the file
 * manager facade, so the two can be replaced separately.
 */
#include "libs/storage/TorvPortello/PortelloFileManagerImpl.hpp"

#include "libs/foundation/DebugText.hpp"
#include "libs/storage/TorvPortello/PortelloError.hpp"
#include "system/foundation/RegularFile.hpp"

#include <iostream>

namespace torvportello {
namespace {

namespace fs = std::filesystem;

// Prints the text the way the platform's debug print shows a text.
void debugPrint(const std::string& text) {
    std::cout << tamblin::debugQuoted(text) << '\n';
}

// A stored identifier file holds one short text.
constexpr std::size_t maximumTextFileBytes = 64 * 1024;

} // namespace

fs::path PortelloFileManagerImpl::libraryFolder(FileManagerFacade& fileManager) {
    return fileManager.url(sys::SearchPathDirectory::libraryDirectory, true);
}

std::string PortelloFileManagerImpl::readTextFile(const std::string& path) {
    std::optional<std::string> text;
    try {
        // The limit is 64 * 1024 = 65536 bytes, and a symbolic link in the file's place is
        // refused.
        text = sys::readRegularFile(path, maximumTextFileBytes, sys::Links::refuse);
    } catch (const sys::FileError& error) {
        throw std::runtime_error("cannot read " + path + ": " + error.what());
    }
    if (!text) {
        throw std::runtime_error("cannot read " + path);
    }
    return *text;
}

PortelloFileManagerImpl::PortelloFileManagerImpl(std::shared_ptr<FileManagerFacade> fileManager,
                                                 IdProvider idProvider,
                                                 FolderProvider notBackuppableIdFolderProvider)
    : fileManager_(std::move(fileManager))
    , idProvider_(std::move(idProvider))
    , notBackuppableIdFolderProvider_(std::move(notBackuppableIdFolderProvider)) {
    // Runs in the body because it needs the file manager and the folder provider, which are set by
    // the initialisers above.
    createFolder();
}

void PortelloFileManagerImpl::createFolder() {
    try {
        // Asking for the path inside the `try` means that a throwing folder provider is also just
        // printed, and construction still succeeds.
        const fs::path folder = folderPath();
        if (!fileManager_->fileExists(folder)) {
            fileManager_->createDirectory(folder, true);
        }
    } catch (const std::exception& error) {
        debugPrint(std::string("[Portello] failed to create path: ") + error.what());
    }
}

fs::path PortelloFileManagerImpl::folderPath() const {
    return notBackuppableIdFolderProvider_(*fileManager_) / "Portello";
}

std::string PortelloFileManagerImpl::notBackuppableIdFilePath() const {
    return (folderPath() / "notBackuppableId").string();
}

std::string PortelloFileManagerImpl::readNotBackuppableId() const {
    const std::string path = notBackuppableIdFilePath();
    try {
        return idProvider_(path);
    } catch (...) {
        // Whatever the reader throws becomes this one error, so callers need not know the reader's
        // own types. The path is worked out before the `try`, so an exception from the folder
        // provider passes unchanged.
        throw Portello::Error::failedToRetrieveId();
    }
}

void PortelloFileManagerImpl::writeNotBackuppableId(const std::string& id) {
    const std::string path = notBackuppableIdFilePath();
    if (fileManager_->fileExists(path)) {
        try {
            fileManager_->removeItem(path);
        } catch (...) {
            // Creating the file below replaces it, or fails and says so.
        }
    }
    // A failed creation is printed and not thrown, so a normal return does not prove that the
    // identifier was stored.
    if (!fileManager_->createFile(path, sys::dataFromString(id))) {
        debugPrint("[Portello] Failed to create id file");
        return;
    }
    // Comes after the creation because the file must exist to be excluded. An exception from here
    // does reach the caller.
    fileManager_->excludeFromBackup(path);
}

} // namespace torvportello
