// What adding an object does when an object with the same primary key is stored.
#pragma once

namespace sys::objectdb {

enum class UpdatePolicy {
    error, // throw DatabaseError primaryKeyExists
    all,   // overwrite every property of the stored object (create or update)
};

} // namespace sys::objectdb
