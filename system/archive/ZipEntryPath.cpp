/*
 * Turns an entry name into a plain relative path by splitting it at "/" and keeping the accepted
 * segments on a stack, so "a/./b/../c/" becomes "a/c".
 */
#include "system/archive/ZipEntryPath.hpp"

#include <vector>

namespace sys::archive {

std::optional<std::string> normalisedEntryPath(std::string_view name) {
    // The set of refused characters is given its length, 2, because read as a C string it would
    // end before the NUL.
    if (name.empty() || name.front() == '/' ||
        name.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    // Equality counts too: after a trailing "/" one empty segment is read and dropped, then start
    // passes the size.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view segment = name.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty()) {
                return std::nullopt;
            }
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    if (segments.empty()) {
        return std::nullopt;
    }
    std::string path;
    for (const auto segment : segments) {
        if (!path.empty()) {
            path += '/';
        }
        path += segment;
    }
    return path;
}

} // namespace sys::archive
