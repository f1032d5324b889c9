// The identifier file store's file-system operations over the real file system and the app's
// folders.
#pragma once

#include "libs/storage/TorvPortello/FileManagerFacade.hpp"

namespace torvportello {

// This system keeps no device backups and has no application-group containers: excluding a
// file from backup only checks that the file exists, and no group has a container.
class LiveFileManager : public FileManagerFacade {
public:
    explicit LiveFileManager(sys::FileManager& fileManager = sys::FileManager::defaultManager());

    bool fileExists(const std::filesystem::path& path) const override;
    void removeItem(const std::filesystem::path& path) override;
    std::filesystem::path url(sys::SearchPathDirectory directory, bool create) override;
    void createDirectory(const std::filesystem::path& path,
                         bool withIntermediateDirectories) override;
    bool createFile(const std::filesystem::path& path,
                    const std::optional<sys::Data>& contents) override;
    std::filesystem::path
    containerURL(const std::string& securityApplicationGroupIdentifier) override;
    void excludeFromBackup(const std::filesystem::path& path) override;

private:
    sys::FileManager& fileManager_;
};

} // namespace torvportello
