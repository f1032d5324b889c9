// Stands for the zip library's error: why an archive was not written or not unpacked.
#pragma once

#include <stdexcept>
#include <string>

namespace sys::archive {

class ArchiveError : public std::runtime_error {
public:
    enum class Reason {
        /// The archive cannot be opened or its directory read: not a zip archive, or cut off.
        unreadable,
        /// An entry's data is damaged or cut off (read errors, CRC or size mismatch).
        damaged,
        /// An entry's name is absolute, leaves the destination, or holds a backslash or NUL.
        unsafePath,
        /// An entry is a symbolic link, a device or another item that is not a file or folder.
        unsupportedEntry,
        /// The archive holds more entries than allowed.
        tooManyEntries,
        /// An entry, or all entries together, unpack to more bytes than allowed; also an archive
        /// file larger than allowed.
        tooLarge,
        /// A file or folder of the destination cannot be made or written, or the archive
        /// cannot be written.
        fileSystem,
    };

    ArchiveError(Reason reason, const std::string& description)
        : std::runtime_error(description)
        , reason_(reason) {}

    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

} // namespace sys::archive
