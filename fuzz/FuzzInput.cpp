/*
 * Puts fuzz input on disk for readers that take a path, and aborts the process when a property
 * breaks. The folder is made once per process and emptied on each call, so a path from an earlier
 * call no longer holds its file.
 */
#include "fuzz/FuzzInput.hpp"

#include "system/testing/TemporaryFolder.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fuzzing {

std::filesystem::path scratchFile(const char* name, const std::uint8_t* bytes, std::size_t size) {
    // removed when the process ends
    static const sys::testing::TemporaryFolder folder("velmora-fuzz");
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
    const auto file = folder.path() / name;
    // Leaving the function closes the stream, which flushes the bytes before the caller opens the
    // path.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return file;
}

void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

} // namespace fuzzing
