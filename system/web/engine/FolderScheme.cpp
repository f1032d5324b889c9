/*
 * Serves files from folders the app has opened to a web view, through a custom URI scheme whose
 * host part stands for a folder. Granting a folder gives it a host name and records that the view
 * may read it; the request handler then checks the grant, decodes the path, opens the file and
 * streams it back. The same address splitting and path decoding turn engine addresses back into
 * file URLs for the app. All of this shares one unlocked registry, so calls must stay on one
 * thread, and a grant has to precede the load that relies on it.
 */
#include "system/web/engine/FolderScheme.hpp"

#include "system/foundation/PercentEncoding.hpp"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

namespace sys::web::detail {

namespace {

namespace fs = std::filesystem;

// The folders served so far, by host and by the path the app named them with, and the web
// views that may read each; engine thread only.
struct Folder {
    // Normalized but with links unresolved, so the app gets back the path it used.
    fs::path named;
    // Links resolved, as containment checks compare it with a real path from the kernel.
    fs::path real;
};

// A host found in `grants` also has an entry in `folders`: folders are stored before the grant and
// never erased. The handler relies on this when it looks up a folder without a check.
struct Registry {
    std::map<fs::path, std::string> hostOfFolder;
    std::map<std::string, Folder, std::less<>> folders;
    std::map<WebKitWebView*, std::set<std::string, std::less<>>> grants;
};

// Allocated once and never destroyed, so no teardown at exit can pull it from under a late caller.
Registry& registry() {
    static Registry* const shared = new Registry();
    return *shared;
}

// The views point into the string that was split, which must outlive them.
struct EngineAddress {
    std::string_view host;
    std::string_view path; // percent-encoded, from the "/" after the host
    std::string_view rest; // the query and fragment, with their marks
};

// After the prefix, `folder-1/a/b.html?x#y` gives host `folder-1`, path `/a/b.html` and rest
// `?x#y`. Gives none for another scheme.
std::optional<EngineAddress> splitAddress(std::string_view address) {
    const std::string prefix = std::string(FolderScheme::scheme) + "://";
    if (!address.starts_with(prefix)) {
        return std::nullopt;
    }
    address.remove_prefix(prefix.size());
    // `find` returns `npos` when nothing matches; capping it at the size makes a missing part
    // empty.
    const std::size_t pathStart = std::min(address.find('/'), address.size());
    const std::size_t restStart = std::min(address.find_first_of("?#"), address.size());
    // A slash after the first `?` or `#` belongs to the rest, as in `folder-1?q=/a`, so the path
    // becomes `/`.
    if (restStart < pathStart) {
        return EngineAddress{address.substr(0, restStart), "/", address.substr(restStart)};
    }
    return EngineAddress{address.substr(0, pathStart),
                         address.substr(pathStart, restStart - pathStart),
                         address.substr(restStart)};
}

// The file's path inside the folder, from the decoded request path; none when a segment would
// step out of it or the path holds a NUL.
std::optional<fs::path> relativePath(std::string_view encodedPath) {
    // Decoding comes before the segment check, so an encoded `%2e%2e` is seen as `..`. A NUL would
    // cut the name short once passed to `open`.
    const auto decoded = sys::removingPercentEncoding(encodedPath);
    if (!decoded || decoded->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    fs::path relative;
    for (const auto& segment : fs::path(*decoded)) {
        if (segment == "..") {
            return std::nullopt;
        }
        // The root must be dropped, because appending an absolute path with `/=` would replace
        // what is gathered so far. `/a/./b%20c` becomes `a/b c`.
        if (segment != "/" && segment != "." && !segment.empty()) {
            relative /= segment;
        }
    }
    return relative;
}

// Compares whole components, so `/a/bc` is not inside `/a/b` as a plain string prefix would
// suggest. Both paths must already be free of links and dots.
bool isInside(const fs::path& path, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
           folder.end();
}

// Opens the file for reading when it is a regular file whose real path lies inside `folder`:
// the check is made on the file opened, so a link swapped in meanwhile cannot lead out.
int openInside(const fs::path& folder, const fs::path& relative, std::string& error) {
    const fs::path candidate = folder / relative;
    // `O_NONBLOCK` keeps a FIFO from stalling the thread in `open`, before its type can be
    // checked.
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = "No such file in the read-access folder";
        return -1;
    }
    struct stat status{};
    std::array<char, 4096> real{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // `readlink` adds no terminator and cuts long paths silently, so a result that fills the space
    // it was given is refused below as possibly incomplete.
    const ssize_t length = ::readlink(link.c_str(), real.data(), real.size() - 1);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "Not a file of the read-access folder";
    } else if (length <= 0 || length >= static_cast<ssize_t>(real.size() - 1) ||
               !isInside(fs::path(std::string(real.data(), static_cast<std::size_t>(length))),
                         folder)) {
        error = "The file leads outside the read-access folder";
    } else {
        // The caller now owns the descriptor; the failing branches fall through to close it.
        return fd;
    }
    ::close(fd);
    return -1;
}

std::string mimeType(const fs::path& file) {
    static const std::map<std::string, std::string, std::less<>> types = {
        {".css", "text/css"},        {".gif", "image/gif"},       {".htm", "text/html"},
        {".html", "text/html"},      {".ico", "image/x-icon"},    {".jpeg", "image/jpeg"},
        {".jpg", "image/jpeg"},      {".js", "text/javascript"},  {".json", "application/json"},
        {".mjs", "text/javascript"}, {".mp3", "audio/mpeg"},      {".mp4", "video/mp4"},
        {".otf", "font/otf"},        {".png", "image/png"},       {".svg", "image/svg+xml"},
        {".ttf", "font/ttf"},        {".txt", "text/plain"},      {".wasm", "application/wasm"},
        {".webm", "video/webm"},     {".webp", "image/webp"},     {".woff", "font/woff"},
        {".woff2", "font/woff2"},    {".xml", "application/xml"},
    };
    // The match is exact and in lower case; anything else is sent as plain bytes.
    const auto found = types.find(file.extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

void refuse(WebKitURISchemeRequest* request, const std::string& message) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void answer(WebKitURISchemeRequest* request, gpointer) {
    const auto address = splitAddress(webkit_uri_scheme_request_get_uri(request));
    Registry& shared = registry();
    const auto grants = shared.grants.find(webkit_uri_scheme_request_get_web_view(request));
    // The order matters: the address must have parsed and the view must have grants before either
    // is dereferenced.
    if (!address || grants == shared.grants.end() || !grants->second.contains(address->host)) {
        refuse(request, "The folder is not open to this web view");
        return;
    }
    const auto relative = relativePath(address->path);
    if (!relative) {
        refuse(request, "The path leads outside the read-access folder");
        return;
    }
    std::string error;
    const int fd = openInside(shared.folders.find(address->host)->second.real, *relative, error);
    if (fd < 0) {
        refuse(request, error);
        return;
    }
    struct stat status{};
    ::fstat(fd, &status);
    // `TRUE` hands the descriptor to the stream, which closes it, so there is no `close` here.
    GInputStream* stream = g_unix_input_stream_new(fd, TRUE);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, status.st_size);
    std::string type = mimeType(*relative);
    if (type.starts_with("text/") || type == "application/json") {
        type += "; charset=utf-8"; // the app's files are UTF-8, whether or not a page says so
    }
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

} // namespace

void FolderScheme::registerOn(WebKitWebContext* context) {
    const std::string name(scheme);
    webkit_web_context_register_uri_scheme(context, name.c_str(), answer, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Secure keeps these loads from counting as mixed content, and CORS-enabled lets pages make
    // cross-origin requests to the scheme.
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
}

std::optional<std::string> FolderScheme::grant(WebKitWebView* view, const fs::path& folder) {
    const fs::path normal = folder.lexically_normal();
    // `/docs/` has no file name and its parent is `/docs`, so both spellings share one host.
    const fs::path named = normal.has_filename() ? normal : normal.parent_path();
    std::error_code error;
    const fs::path real = fs::canonical(named, error);
    if (error || !fs::is_directory(real, error)) {
        return std::nullopt;
    }
    Registry& shared = registry();
    auto [entry, added] = shared.hostOfFolder.try_emplace(named);
    if (added) {
        // The new entry is already counted, so the first folder becomes `folder-1`. Entries are
        // never removed, which keeps the numbers unique.
        entry->second = "folder-" + std::to_string(shared.hostOfFolder.size());
    }
    // Granting a folder again refreshes its real path, in case a link in the name now leads
    // elsewhere.
    shared.folders.insert_or_assign(entry->second, Folder{named, real});
    shared.grants[view].insert(entry->second);
    return entry->second;
}

std::string FolderScheme::address(std::string_view host, const fs::path& relative) {
    return std::string(scheme) + "://" + std::string(host) + "/" +
           sys::addingPercentEncoding(relative.generic_string(),
                                      sys::URLCharacterSet::urlUnreservedPathAllowed);
}

// Grants are keyed by raw pointer, so a later view allocated at the same address would inherit
// them if they stayed. Folders and hosts are kept, and their addresses still convert.
void FolderScheme::forget(WebKitWebView* view) {
    registry().grants.erase(view);
}

// Addresses of other schemes pass through as they are; an unknown host or a path with `..` gives
// none. Grants are not consulted.
std::optional<URL> FolderScheme::appURL(std::string_view engineAddress) {
    const auto address = splitAddress(engineAddress);
    if (!address) {
        return URL::fromString(engineAddress);
    }
    const Registry& shared = registry();
    const auto folder = shared.folders.find(address->host);
    const auto relative = relativePath(address->path);
    if (folder == shared.folders.end() || !relative) {
        return std::nullopt;
    }
    const fs::path& named = folder->second.named;
    const fs::path file = relative->empty() ? named : named / *relative;
    // An empty relative path means the folder itself, so the URL is built as a directory.
    const URL fileURL = URL::fileURLWithPath(file.string(), relative->empty());
    return URL::fromString(fileURL.absoluteString() + std::string(address->rest));
}

} // namespace sys::web::detail
