// The file-system operations the identifier file store needs, replaceable so that the store can
// run over a fake file system in tests.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/FileManager.hpp"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace torvportello {

class FacadeError : public std::runtime_error {
public:
    enum class Case { cannotRetrieveContainerURL };

    static FacadeError cannotRetrieveContainerURL() {
        return FacadeError(Case::cannotRetrieveContainerURL);
    }

    Case kind() const { return kind_; }

    friend bool operator==(const FacadeError& left, const FacadeError& right) {
        return left.kind_ == right.kind_;
    }

private:
    explicit FacadeError(Case kind)
        : std::runtime_error("The container of the application group cannot be retrieved")
        , kind_(kind) {}

    Case kind_;
};

// Paths are file-system paths as they stand. The throwing operations throw
// std::filesystem::filesystem_error unless noted.
class FileManagerFacade {
public:
    virtual ~FileManagerFacade() = default;

    virtual bool fileExists(const std::filesystem::path& path) const = 0;
    virtual void removeItem(const std::filesystem::path& path) = 0;
    // The user-domain folder of the kind, made when `create` is set and it is missing.
    virtual std::filesystem::path url(sys::SearchPathDirectory directory, bool create) = 0;
    virtual void createDirectory(const std::filesystem::path& path,
                                 bool withIntermediateDirectories) = 0;
    // Replaces any file at the path; false when the file cannot be written.
    virtual bool createFile(const std::filesystem::path& path,
                            const std::optional<sys::Data>& contents) = 0;
    // Throws FacadeError::cannotRetrieveContainerURL when there is no container for the group.
    virtual std::filesystem::path
    containerURL(const std::string& securityApplicationGroupIdentifier) = 0;
    virtual void excludeFromBackup(const std::filesystem::path& path) = 0;
};

} // namespace torvportello
