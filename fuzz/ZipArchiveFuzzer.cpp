// A zip archive from outside → the safe unpacker: it unpacks or refuses with a typed error, and
// whatever it wrote stays inside the destination, as plain files and folders within the limits.
#include "fuzz/FuzzInput.hpp"
#include "system/archive/ArchiveError.hpp"
#include "system/archive/ZipExtractor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto archive = fuzzing::scratchFile("archive.zip", bytes, size);
    const auto destination = archive.parent_path() / "unpacked";
    const sys::archive::ExtractionLimits limits{
        .maximumEntries = 64, .maximumEntryBytes = 1 << 20, .maximumTotalBytes = 4 << 20};
    try {
        sys::archive::extractZipArchive(archive, destination, limits);
    } catch (const sys::archive::ArchiveError&) {
    }
    std::uintmax_t total = 0;
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(archive.parent_path())) {
        if (entry.is_symlink() || !(entry.is_regular_file() || entry.is_directory())) {
            fuzzing::fail("the unpacker made an item that is not a file or folder");
        }
        if (entry.path() == archive || entry.path() == destination) {
            continue;
        }
        const auto relative = std::filesystem::relative(entry.path(), destination);
        if (relative.empty() || *relative.begin() == "..") {
            fuzzing::fail("the unpacker wrote outside its destination");
        }
        ++entries;
        total += entry.is_regular_file() ? entry.file_size() : 0;
    }
    if (entries > 64 * 64 || total > limits.maximumTotalBytes) {
        fuzzing::fail("the unpacker wrote more than its limits allow");
    }
    return 0;
}
