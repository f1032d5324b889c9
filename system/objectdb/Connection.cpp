/*
 * Opens SQLite connections and turns failures into DatabaseError. Both open functions return a raw
 * connection that the caller then owns; on failure the connection is closed before the throw,
 * since nobody else holds it yet. The writing open goes on to check that file and folder can be
 * written, while the reading open runs a first query to prove that the file can be read.
 */
#include "system/objectdb/Connection.hpp"

#include "system/objectdb/DatabaseError.hpp"
#include "system/objectdb/Statement.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace sys::objectdb {
namespace {

// SQLite usually hands out a connection even when opening fails, so this closes it too. The
// message and the system error belong to that connection and are therefore copied before the
// close. A null connection means that SQLite could not allocate one.
[[noreturn]] void cannotOpen(sqlite3* connection, int resultCode,
                             const std::filesystem::path& file) {
    const std::string detail = connection ? sqlite3_errmsg(connection) : "out of memory";
    const int error = connection ? sqlite3_system_errno(connection) : 0;
    const auto code = isDiskFull(connection, resultCode)  ? DatabaseError::Code::diskFull
                      : error == EACCES || error == EPERM ? DatabaseError::Code::noPermission
                                                          : DatabaseError::Code::cannotOpen;
    sqlite3_close(connection);
    throw DatabaseError(code, file.string() + ": " + detail);
}

// "file:" and the path with the characters URIs give a meaning escaped, then the query.
std::string uri(const std::filesystem::path& file, const std::string& query) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text = "file:";
    for (const char c : std::filesystem::absolute(file).string()) {
        // The percent sign is escaped as well, or a file named "a%20b" would be opened as "a b". A
        // '?' is 0x3f, so its two halves 3 and f turn "a?b" into "a%3fb".
        if (c == '%' || c == '?' || c == '#') {
            text += '%';
            text += hex[static_cast<unsigned char>(c) >> 4];
            text += hex[static_cast<unsigned char>(c) & 0xf];
        } else {
            text += c;
        }
    }
    return text + "?" + query;
}

// Null selects SQLite's default file layer. Otherwise the pointer refers into vfsName, which must
// outlive its use.
const char* vfsOrDefault(const std::string& vfsName) {
    return vfsName.empty() ? nullptr : vfsName.c_str();
}

sqlite3* openReading(const std::filesystem::path& file, const std::string& query,
                     const std::string& vfsName) {
    sqlite3* connection = nullptr;
    // SQLITE_OPEN_URI is what makes SQLite read the query's parameters instead of taking the whole
    // text as a file name.
    if (const int result = sqlite3_open_v2(
            uri(file, query).c_str(), &connection,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, vfsOrDefault(vfsName));
        result != SQLITE_OK) {
        cannotOpen(connection, result, file);
    }
    return connection;
}

} // namespace

sqlite3* openForWriting(const std::filesystem::path& file, const std::string& vfsName) {
    sqlite3* connection = nullptr;
    if (const int result =
            sqlite3_open_v2(file.c_str(), &connection,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            vfsOrDefault(vfsName));
        result != SQLITE_OK) {
        cannotOpen(connection, result, file);
    }
    // SQLite opens a file it may not write read-only without saying so; every later write
    // would fail, so that is told now.
    if (sqlite3_db_readonly(connection, "main") == 1) {
        sqlite3_close(connection);
        throw DatabaseError(DatabaseError::Code::readOnly, file.string());
    }
    // The journal files are made beside the file: a folder that cannot be written would fail
    // the first write, so that is told now too.
    const auto folder = std::filesystem::absolute(file).parent_path();
    // AT_EACCESS asks for the effective user, as opening a file does. The path was made absolute
    // first because a bare "a.db" has no parent path. Errors other than these three do not stop
    // the open here.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EROFS || errno == EPERM)) {
        sqlite3_close(connection);
        throw DatabaseError(DatabaseError::Code::readOnly,
                            "the folder " + folder.string() + " cannot be written");
    }
    return connection;
}

sqlite3* openForReading(const std::filesystem::path& file, const std::string& vfsName) {
    sqlite3* connection = openReading(file, "mode=ro&immutable=1", vfsName);
    // SQLite reads the file lazily, so a successful open says little about its content; this first
    // query brings such failures out here.
    if (const int result = readsResult(connection); result != SQLITE_OK) {
        cannotOpen(connection, result, file);
    }
    return connection;
}

// The count itself is discarded and just the result code matters. The schema table exists even in
// an empty database, so the query needs no class table.
int readsResult(sqlite3* connection) {
    return sqlite3_exec(connection, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                        nullptr);
}

} // namespace sys::objectdb
