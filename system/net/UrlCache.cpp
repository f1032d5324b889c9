/*
 * Keeps each reply in a file named after the hash of its URL: text lines for the URL, status, time
 * and headers, then the raw body. Storing writes a partial file, renames it into place and then
 * deletes the oldest entries until the total fits. Reading checks each part and treats whatever
 * does not match as a miss. One mutex covers the file work of the public methods, while freshness
 * is worked out from the kept headers alone.
 */
#include "system/net/UrlCache.hpp"

#include "system/foundation/RegularFile.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string_view>
#include <vector>

namespace sys::net {
namespace {

namespace fs = std::filesystem;
using SystemClock = std::chrono::system_clock;

// First line of each entry. An entry that starts otherwise is a miss, so a change to the layout
// below needs a new text here, or old files would be read by the new rules.
constexpr std::string_view kMagic = "VelmoraUrlCache 1";

std::string lowercased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

/// The directives of "Cache-Control", lower-cased and trimmed ("max-age=60", "no-cache").
std::vector<std::string> cacheControl(const HttpHeaders& headers) {
    std::vector<std::string> directives;
    std::stringstream all(lowercased(headers.value("Cache-Control").value_or("")));
    std::string directive;
    while (std::getline(all, directive, ',')) {
        // For a directive of blanks only, the first erase empties it; in the second, npos + 1
        // wraps to 0, which is still a valid position in an empty string.
        directive.erase(0, directive.find_first_not_of(" \t"));
        directive.erase(directive.find_last_not_of(" \t") + 1);
        if (!directive.empty()) {
            directives.push_back(directive);
        }
    }
    return directives;
}

// Compares whole directives, so the name must be given in lower case and without an argument.
bool hasDirective(const std::vector<std::string>& directives, std::string_view name) {
    return std::find(directives.begin(), directives.end(), name) != directives.end();
}

// The whole text must be one number that fits: "60" gives 60, while "60s", an empty text or an
// overflow gives nothing.
std::optional<long long> number(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

/// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT").
std::optional<SystemClock::time_point> httpDate(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    std::tm parts{};
    std::istringstream in(*text);
    // Day and month names in HTTP dates are English, so the program's own locale must not decide
    // how they are read.
    in.imbue(std::locale::classic());
    in >> std::get_time(&parts, "%a, %d %b %Y %H:%M:%S GMT");
    if (in.fail()) {
        return std::nullopt;
    }
    // timegm reads the parts as UTC; mktime would shift the time by the local time zone.
    return SystemClock::from_time_t(timegm(&parts));
}

// The body goes last and its size is written before it, so it may hold any bytes, line breaks
// included. deserialised reads the parts in this same order, so the two must change together.
std::string serialised(const URL& url, const HttpResponse& response, SystemClock::time_point at) {
    std::ostringstream out;
    out << kMagic << '\n'
        << url.absoluteString() << '\n'
        << response.statusCode << '\n'
        << std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count() << '\n'
        << response.headers.fields().size() << '\n';
    for (const auto& [name, value] : response.headers.fields()) {
        out << name << '\t' << value << '\n';
    }
    out << response.body.size() << '\n';
    out.write(reinterpret_cast<const char*>(response.body.data()),
              static_cast<std::streamsize>(response.body.size()));
    return out.str();
}

std::optional<CachedResponse> deserialised(std::istream& in, const URL& url, std::size_t fileSize) {
    std::string line;
    const auto nextNumber = [&]() -> std::optional<long long> {
        if (!std::getline(in, line)) {
            return std::nullopt;
        }
        return number(line);
    };
    // Two URLs may share a hash and so a file name. Comparing the kept URL turns the other one's
    // entry into a miss instead of a wrong reply.
    if (!std::getline(in, line) || line != kMagic || !std::getline(in, line) ||
        line != url.absoluteString()) {
        return std::nullopt;
    }
    const auto status = nextNumber();
    const auto storedAt = nextNumber();
    const auto headerCount = nextNumber();
    // A header takes at least one byte, so a count above the file size is false. Checking it here
    // bounds the loop below.
    if (!status || !storedAt || !headerCount || *headerCount < 0 ||
        static_cast<std::size_t>(*headerCount) > fileSize) {
        return std::nullopt;
    }
    CachedResponse cached{HttpResponse{url, static_cast<int>(*status), {}, {}},
                          SystemClock::time_point(std::chrono::seconds(*storedAt))};
    for (long long i = 0; i < *headerCount; ++i) {
        if (!std::getline(in, line)) {
            return std::nullopt;
        }
        // The first tab ends the name; later ones belong to the value.
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            return std::nullopt;
        }
        cached.response.headers.add(line.substr(0, tab), line.substr(tab + 1));
    }
    const auto bodySize = nextNumber();
    // The size is checked before the resize, so a damaged number cannot ask for more memory than
    // the entry's own size.
    if (!bodySize || *bodySize < 0 || static_cast<std::size_t>(*bodySize) > fileSize) {
        return std::nullopt;
    }
    cached.response.body.resize(static_cast<std::size_t>(*bodySize));
    in.read(reinterpret_cast<char*>(cached.response.body.data()), *bodySize);
    // A body shorter than announced means a cut-off entry, which is a miss.
    if (in.gcount() != *bodySize) {
        return std::nullopt;
    }
    return cached;
}

} // namespace

std::chrono::seconds CachedResponse::freshnessLifetime() const {
    using std::chrono::seconds;
    const auto directives = cacheControl(response.headers);
    if (hasDirective(directives, "no-cache") || hasDirective(directives, "no-store")) {
        return seconds(0);
    }
    // The first max-age decides, ahead of the dates below. One that is negative or not a number
    // counts as 0 and does not fall through to "Expires".
    for (const auto& directive : directives) {
        if (directive.starts_with("max-age=")) {
            return seconds(std::max(0LL, number(directive.substr(8)).value_or(0)));
        }
    }
    // Without a readable "Date", the time the reply was stored takes its place. With "Date" at
    // 08:00:00 and "Expires" at 08:10:00, the lifetime is 600 seconds.
    const auto date = httpDate(response.headers.value("Date")).value_or(storedAt);
    if (const auto expires = httpDate(response.headers.value("Expires"))) {
        return std::max(seconds(0), std::chrono::duration_cast<seconds>(*expires - date));
    }
    if (const auto modified = httpDate(response.headers.value("Last-Modified"))) {
        // A reply last modified 10 days (864000 seconds) before its date stays fresh for 86400
        // seconds, one day.
        return std::max(seconds(0), std::chrono::duration_cast<seconds>(date - *modified) / 10);
    }
    return seconds(0);
}

// The limit itself is already stale: with a lifetime of 60 seconds, a reply is fresh at 59 and not
// at 60.
bool CachedResponse::isFresh(SystemClock::time_point now) const {
    return now - storedAt < freshnessLifetime();
}

bool CachedResponse::hasValidator() const {
    return response.headers.contains("ETag") || response.headers.contains("Last-Modified");
}

UrlCache::UrlCache(fs::path directory, std::size_t diskCapacity)
    : directory_(std::move(directory))
    , diskCapacity_(diskCapacity) {}

fs::path UrlCache::fileFor(const URL& url) const {
    std::ostringstream name;
    name << std::hex << std::setw(16) << std::setfill('0') << std::hash<URL>()(url) << ".entry";
    return directory_ / name.str();
}

std::optional<CachedResponse> UrlCache::cachedResponse(const URL& url) const {
    std::lock_guard lock(mutex_);
    const fs::path file = fileFor(url);
    std::optional<std::string> entry;
    try {
        // No entry is larger than the whole cache: a larger file is not one of its entries.
        entry = readRegularFile(file, diskCapacity_, Links::refuse);
    } catch (const FileError&) {
        return std::nullopt; // not an entry this cache can read: a miss
    }
    if (!entry) {
        return std::nullopt;
    }
    // Read before the move below, which leaves the string's content unspecified.
    const std::size_t size = entry->size();
    std::istringstream in(std::move(*entry));
    return deserialised(in, url, size);
}

void UrlCache::store(const URL& url, const HttpResponse& response,
                     SystemClock::time_point storedAt) {
    // Only the body counts against the twentieth: with a capacity of 10,000,000 bytes, a body over
    // 500,000 is not kept.
    const auto directives = cacheControl(response.headers);
    if (response.statusCode != 200 || hasDirective(directives, "no-store") ||
        response.body.size() > diskCapacity_ / 20) {
        return;
    }
    // Built before the lock is taken, so other threads wait only for the file work.
    const std::string entry = serialised(url, response, storedAt);
    std::lock_guard lock(mutex_);
    std::error_code error;
    fs::create_directories(directory_, error);
    const fs::path file = fileFor(url);
    // The name ends in ".entry.partial", so its extension is ".partial" and trimToCapacity does
    // not take it for an entry.
    const fs::path partial = file.string() + ".partial";
    try {
        auto out = openRegularFile(partial, O_WRONLY | O_CREAT | O_TRUNC, Links::refuse);
        const int failed = writeAll(out->get(), entry);
        // close() stands first so that it runs even after a failed write; an error from either one
        // drops the partial file.
        if (out->close() != 0 || failed != 0) {
            fs::remove(partial, error);
            return;
        }
    } catch (const FileError&) {
        return; // something that is not the cache's own file is in the way: nothing is kept
    }
    fs::rename(partial, file, error); // readers see the old entry or the new one, never half
    trimToCapacity();
}

void UrlCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory_, error)) {
        if (entry.path().extension() == ".entry") {
            fs::remove(entry.path(), error);
        }
    }
}

// Takes no lock itself: the caller must already hold mutex_, which cannot be locked twice by one
// thread.
void UrlCache::trimToCapacity() const {
    struct Entry {
        fs::path path;
        fs::file_time_type written;
        std::uintmax_t size;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(directory_, error)) {
        if (item.path().extension() != ".entry") {
            continue;
        }
        Entry entry{item.path(), item.last_write_time(error), item.file_size(error)};
        total += entry.size;
        entries.push_back(std::move(entry));
    }
    // Sorted by the time of writing. Reading an entry does not renew that time, so an often used
    // reply goes as early as an unused one.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.written < b.written; });
    // With a capacity of 100 and entries of 40, 50 and 30, oldest first, the total is 120;
    // removing the first leaves 80 and the loop ends.
    for (const auto& entry : entries) {
        if (total <= diskCapacity_) {
            return;
        }
        fs::remove(entry.path, error);
        total -= entry.size;
    }
}

} // namespace sys::net
