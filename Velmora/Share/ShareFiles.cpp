/*
 * Puts a file in place through a temporary neighbour and a rename, and replaces text inside names.
 */
#include "Velmora/Share/ShareFiles.hpp"

#include <fstream>
#include <system_error>

namespace velmora {

bool writeFileAtomically(const std::filesystem::path& path,
                         const std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    // A failure here is not examined, since the later steps report it: without the folder the
    // stream can't open and the answer is false.
    std::filesystem::create_directories(path.parent_path(), error);
    const auto partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    // The inner scope has closed the stream by now, so its buffer is flushed before the rename.
    std::filesystem::rename(partial, path, error);
    return !error;
}

std::string replacingAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return text;
    }
    // The search resumes behind the inserted text, so replacing "a" by "ab" in "aa" gives "abab"
    // and ends. An empty `from` would match everywhere, hence the early return.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace velmora
