/*
 * Derives a build's folder name from its URL and checks names read back from storage. Both ways
 * use the same path check, which keeps a name from climbing out of the builds folder.
 */
#include "libs/webapp/Implementation/Download/WebAppFolderName.hpp"

#include "system/foundation/Hex.hpp"
#include "system/security/Digest.hpp"

#include <array>

namespace wirelet {
namespace {

constexpr std::string_view folderPrefix = webAppBuildsFolder;

/// Whether `path` is "/" followed by segments that are neither empty, "." nor "..", without a
/// backslash or NUL.
bool isCleanAbsolutePath(std::string_view path) {
    // The view's explicit length of 2 keeps the NUL in the search set; a plain literal would end
    // before it.
    if (path.size() < 2 || path.front() != '/' ||
        path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
        return false;
    }
    std::size_t start = 1;
    // The bound includes the size itself so that a trailing slash yields an empty last segment:
    // "/a/" is refused.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string withoutZip(std::string path) {
    // Removing ".zip" can expose a bad segment, which is why the caller checks the result too:
    // "/...zip" becomes "/..".
    for (std::size_t found = path.find(".zip"); found != std::string::npos;
         found = path.find(".zip", found)) {
        path.erase(found, 4);
    }
    return path;
}

} // namespace

std::optional<std::string> webAppFolderName(const sys::URL& buildURL) {
    const std::string path = buildURL.path();
    if (!isCleanAbsolutePath(path) || !isCleanAbsolutePath(withoutZip(path))) {
        return std::nullopt;
    }
    const std::string url = buildURL.absoluteString();
    std::array<std::uint8_t, 32> digest{};
    sys::security::sha256(reinterpret_cast<const std::uint8_t*>(url.data()), url.size(),
                          digest.data());
    return std::string(folderPrefix) + "/" + sys::hexString(digest);
}

bool isCleanWebAppFolderName(std::string_view folderName) {
    // The rest must begin with a slash, so neither "wirelet" itself nor "wireletx/a" passes.
    return folderName.starts_with(folderPrefix) &&
           isCleanAbsolutePath(folderName.substr(folderPrefix.size()));
}

} // namespace wirelet
