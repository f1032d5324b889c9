// The identifier file "notBackuppableId" in the folder "Portello" of a base folder (the app's
// Library folder by default), reached through a replaceable file-system facade.
#pragma once

#include "libs/storage/TorvPortello/FileManagerFacade.hpp"
#include "libs/storage/TorvPortello/PortelloFileManager.hpp"

#include <functional>
#include <memory>

namespace torvportello {

class PortelloFileManagerImpl : public PortelloFileManager {
public:
    // Reads the whole file at the path as text; throws when it cannot.
    using IdProvider = std::function<std::string(const std::string& path)>;
    // Gives the base folder; may throw.
    using FolderProvider = std::function<std::filesystem::path(FileManagerFacade&)>;

    // The app's Library folder, made when missing.
    static std::filesystem::path libraryFolder(FileManagerFacade& fileManager);
    // The file's whole text; throws std::runtime_error when it is missing or unreadable.
    static std::string readTextFile(const std::string& path);

    // Makes sure the folder exists; a failure is printed and not retried.
    PortelloFileManagerImpl(std::shared_ptr<FileManagerFacade> fileManager,
                            IdProvider idProvider = readTextFile,
                            FolderProvider notBackuppableIdFolderProvider = libraryFolder);

    // Throws what the folder provider throws.
    std::string notBackuppableIdFilePath() const override;
    // Throws what the folder provider throws, and Portello::Error::failedToRetrieveId when the
    // file cannot be read.
    std::string readNotBackuppableId() const override;
    // Replaces the file's content with the identifier alone and excludes the file from backup.
    // Throws what the folder provider and the backup exclusion throw; a file that cannot be
    // created is only printed.
    void writeNotBackuppableId(const std::string& id) override;

private:
    std::filesystem::path folderPath() const;
    void createFolder();

    std::shared_ptr<FileManagerFacade> fileManager_;
    IdProvider idProvider_;
    FolderProvider notBackuppableIdFolderProvider_;
};

} // namespace torvportello
