// The SQLite connections of a database file: for reading and writing, or for reading only where
// the file's place cannot be written now.
#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace sys::objectdb {

// Opens (or creates) the file for reading and writing, without SQLite's own mutex (a database
// is used from one thread at a time). Throws DatabaseError: noPermission, cannotOpen, or
// readOnly when the file or its folder (where the journal files are made) cannot be written.
// `vfsName` names SQLite's file layer; empty for the default one.
sqlite3* openForWriting(const std::filesystem::path& file, const std::string& vfsName);

// Opens an existing file for reading only, as a file no one changes (which no one can while its
// place cannot be written): no journal or index file is made or used, so none is left beside
// it with the read-only file's permissions. A log a crash left is kept for the next writer.
// Throws DatabaseError.
sqlite3* openForReading(const std::filesystem::path& file, const std::string& vfsName);

// Reads the file's schema table, which opens the journal files (and makes them where they are
// missing); SQLite's result code.
int readsResult(sqlite3* connection);

} // namespace sys::objectdb
